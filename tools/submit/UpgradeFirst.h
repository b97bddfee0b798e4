// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>
#include <filesystem>

namespace mervosk::tools {

/// Upgrades a history of an older format before the program uses it, after "正在升级历史记录（N 条）…" on `err`
/// (N: its rows; nothing is said of a file that needs none). Ctrl-C or SIGTERM during it undoes it, says so and
/// ends the program as the signal would: the old file stays whole and nothing else is done. Call it before any
/// other thread starts. Another program's lock is waited for a moment only. Throws history::HistoryError for a
/// file that cannot be looked at or upgraded (damaged, locked, foreign).
void upgradeHistoryFirst(const std::filesystem::path& historyFile, std::FILE* err);

}  // namespace mervosk::tools
