// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "submission/history/HistoryRow.h"

namespace mervosk::history {

/// Whose failure a row "失败" with `reason` was, for a row written before rows kept their cause: the reason's
/// words, the program's own then, tell it as they were written (case by case). One of the kCause texts.
const char* causeOfReason(std::string_view reason);

/// The cause of a row as the history holds it: `cause` when the file has one, or for a row "失败" of an older
/// format without one, the cause its reason tells. None for a row "成功". Upgrading a file leaves its old rows
/// as they are; this is where their cause is made.
std::optional<std::string> causeOfRow(std::string_view status, std::string_view reason,
                                      std::optional<std::string_view> cause);

/// causeOfRow() of `row`, in place.
void completeCause(HistoryRow& row);

}  // namespace mervosk::history
