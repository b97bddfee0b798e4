// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string_view>

namespace mervosk::submission {

/// The most of a robots.txt file that is read; what follows is ignored.
inline constexpr std::size_t kRobotsTxtLimit = 500 * 1024;

/// Told the lines of a robots.txt file that matter, in order, each value trimmed and without its comment.
class RobotsLineHandler {
public:
    virtual ~RobotsLineHandler() = default;
    virtual void onUserAgent(std::string_view value) = 0;
    virtual void onAllow(std::string_view value) = 0;
    virtual void onDisallow(std::string_view value) = 0;
};

/// Reads `text` line by line (CR, LF or CR LF; a UTF-8 byte order mark at the start skipped; "#" starts a
/// comment) and tells `handler` each "user-agent", "allow" and "disallow" line, the key in any case, its value
/// after ":". Other lines, lines without ":" and anything past kRobotsTxtLimit are ignored.
void parseRobotsTxt(std::string_view text, RobotsLineHandler& handler);

}  // namespace mervosk::submission
