// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "submission/history/HistoryRow.h"
#include "submission/history/RecheckLock.h"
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

/// What a retry says before it starts: the history keeps no proxy, so the retry goes through the `proxies` of its
/// own command line, or straight to the sites without them.
std::string retryProxyNotice(std::size_t proxies);

/// What --retry submits again: the failed rows of the run, and whether they are requested at their recorded
/// addresses (a recheck's, which no store made) rather than formed again from the store.
struct RetryRows {
    std::vector<history::HistoryRow> rows;
    bool recordedAddresses = false;
};

/// For --retry: the failed rows of run `*options.retry` of `historyFile`, in their run order, with `options`
/// completed from that run. A retry of a recheck needs no store. Throws RetryRefused, history::HistoryError.
RetryRows prepareRetry(SubmitOptions& options, const std::filesystem::path& historyFile);

/// For --recheck: the domain's recheck lock, taken before anything is sent and held until the program ends.
/// Throws RetryRefused ("复查 DOMAIN 正在进行（运行 N）") while another recheck of the domain, or another run of it
/// that checks links, is going; history::HistoryError.
std::unique_ptr<history::RecheckLock> claimRecheck(const SubmitOptions& options,
                                                   const std::filesystem::path& historyFile);

/// For --recheck: the pages of the ledger of `options.domain` and its latest checking run, with `options`
/// completed from that run and the page check on. Throws RetryRefused (no ledger), history::HistoryError.
history::RecheckPlan planRecheck(SubmitOptions& options, const std::filesystem::path& historyFile);

}  // namespace mervosk::tools
