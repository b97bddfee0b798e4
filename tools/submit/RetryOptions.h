// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "submission/history/HistoryRow.h"
#include "submission/history/RecheckPlan.h"
#include "submission/history/RecordedRun.h"
#include "tools/submit/SubmitOptions.h"

namespace mervosk::tools {

/// A --retry or --recheck that cannot be done: the run is not in the history, the domain has no ledger. what() says so.
/// Exit code 2.
class RetryRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Fills in what the command line left out from the run being retried: its domain, its store and its
/// settings (https, redirects, jobs, time limit, link check). Whatever the command line gave stays.
void takeRecordedSettings(SubmitOptions& options, const history::RecordedRun& recorded);

/// For --retry: the failed rows of run `*options.retry` of `historyFile`, in their run order, with `options`
/// completed from that run. Throws RetryRefused, history::HistoryError.
std::vector<history::HistoryRow> prepareRetry(SubmitOptions& options, const std::filesystem::path& historyFile);

/// For --recheck: the pages of the ledger of `options.domain` and its latest checking run, with `options`
/// completed from that run and the page check on. Throws RetryRefused (no ledger), history::HistoryError.
history::RecheckPlan planRecheck(SubmitOptions& options, const std::filesystem::path& historyFile);

}  // namespace mervosk::tools
