// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>

namespace mervosk::html {

/// What a scan may cost before it stops with HtmlScanError; they keep a page's size from setting the memory
/// or the time a scan takes. The defaults leave room for any page a browser would show.
struct ScanLimits {
    /// The bytes one construct not yet ended may run (a tag, comment, script or text run): memory grows
    /// with the construct being read, never with the page, and real pages hold constructs of tens of MB.
    std::size_t pendingBytes = 64 * 1024 * 1024;
    /// Elements open at once; any number unless set. Depth costs no memory: the parser keeps a count of them.
    int depth = std::numeric_limits<int>::max();
    /// Processor time of the parser (on the scanning thread): this much, plus the share per MB of page.
    std::chrono::milliseconds cpuBase{1000};
    std::chrono::milliseconds cpuPerMegabyte{200};
    /// Decoded text goes to the parser in blocks of this size at most, cut where the stream alone decides.
    std::size_t blockBytes = 16 * 1024;
};

}  // namespace mervosk::html
