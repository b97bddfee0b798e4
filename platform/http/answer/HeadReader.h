// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/answer/HeaderLineGuard.h"
#include "platform/http/answer/ResponseHead.h"

namespace mervosk::http {

/// Reads one response head as tolerant clients do: lines may end in LF or CR LF, a header line without a
/// colon or before any header that starts with blanks is skipped, blanks around names are dropped, any
/// bytes may stand in a name or value. Only an unreadable status line, a line over the limit and a head
/// over the cap fail.
class HeadReader {
public:
    /// Every head of one response together (interim ones included) may take this many bytes, line ends counted.
    static constexpr std::size_t headLimit = 1024 * 1024;

    /// Takes further bytes and returns how many belong to the head (all of them until it ends). Throws
    /// HttpError: "bad status line", "header line too long", "headers too large".
    std::size_t feed(std::string_view bytes);
    bool done() const { return m_done; }
    /// Valid once done().
    const ResponseHead& head() const { return m_head; }

    /// Starts on the next head of the same response, after an interim one.
    void next();

private:
    void parseFields();

    HeaderLineGuard m_guard;
    std::string m_text;         // the head so far
    std::size_t m_earlier = 0;  // bytes of earlier (interim) heads
    bool m_statusRead = false;
    bool m_done = false;
    ResponseHead m_head;
};

/// The status code of a status line ("HTTP/1.x", blanks, three digits, then anything), or nothing.
std::optional<int> parseStatusLine(std::string_view line);

}  // namespace mervosk::http
