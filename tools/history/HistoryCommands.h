// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/history/HistoryCommandLine.h"

namespace mervosk::tools {

/// mervosk-history list: every run of `file`, newest first, one line each on `out`.
void listRuns(const std::filesystem::path& file, bool json, std::FILE* out);
/// mervosk-history show RUN: the run's rows in run order on `out`. Throws HistoryUsageError for a run the
/// history does not hold.
void showRun(const std::filesystem::path& file, std::int64_t run, bool json, std::FILE* out);
/// mervosk-history delete RUN...: all of them or, when one is not in the history, none (HistoryUsageError);
/// the summary goes to `err`.
/// mervosk-history links DOMAIN: the domain's ledger on `out`, one page a line, only those in `state` when given.
void listLinks(const std::filesystem::path& file, const std::string& domain, std::optional<history::LedgerState> state,
               bool json, std::FILE* out);
void deleteRuns(const std::filesystem::path& file, const std::vector<std::int64_t>& runs, std::FILE* err);

}  // namespace mervosk::tools
