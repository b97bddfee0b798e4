// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string_view>

namespace mervosk::http {

/// Watches the lines of one response head (status line and header lines) as its bytes arrive, because the
/// parser only limits the head as a whole. A line may hold at most maxLineLength characters, its CR LF not
/// counted. Scanning stops after the empty line that ends the head.
class HeaderLineGuard {
public:
    static constexpr std::size_t maxLineLength = 16384;

    /// Scans further bytes of the head and returns how many of them belong to it (all of them until the
    /// head ends). Throws HttpError("header line too long") as soon as a line is too long.
    std::size_t scan(std::string_view bytes);

    bool headEnded() const { return m_headEnded; }
    /// True once the first line has ended; statusLineLength() then gives its length without CR LF.
    bool statusLineEnded() const { return m_lines > 0; }
    std::size_t statusLineLength() const { return m_statusLineLength; }

    /// Starts over for the next head on the same connection (after an interim response).
    void reset() { *this = HeaderLineGuard(); }

private:
    std::size_t m_lineLength = 0;  // bytes of the current line so far, LF excluded
    bool m_lastWasCr = false;
    std::size_t m_lines = 0;
    std::size_t m_statusLineLength = 0;
    bool m_headEnded = false;
};

}  // namespace mervosk::http
