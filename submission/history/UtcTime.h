// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace mervosk::history {

/// ISO 8601 in UTC to the millisecond, as SQLite's date functions read it: 2026-05-02T10:11:12.345Z.
/// Texts of this form sort as their times do.
std::string utcTimestamp(std::chrono::system_clock::time_point time);

/// The time of a text utcTimestamp() wrote (the milliseconds may be left out); none for any other text.
std::optional<std::chrono::system_clock::time_point> utcTimeOf(std::string_view text);

/// The same time to the second, fit for a file name: 20260502T101112Z.
std::string utcFileStamp(std::chrono::system_clock::time_point time);

}  // namespace mervosk::history
