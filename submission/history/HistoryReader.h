// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "submission/history/HistoryRow.h"
#include "submission/history/LedgerEntry.h"
#include "submission/history/RecheckPlan.h"
#include "submission/history/RecordedRun.h"

namespace mervosk::db {
class SqliteWriteConnection;
}

namespace mervosk::history {

/// Reads the history file while writers may be adding to it; it changes nothing (but for the upgrade of an older
/// file, see openHistory). Deleting runs is RunDeletion's, judging templates TemplateJudgement's, the upgrade
/// HistoryUpgrade's. A missing file, or one without tables yet, is an empty history; nothing is made. Not
/// thread-safe.
/// Failures throw HistoryError naming the file (Unreadable for a damaged or locked file, NewerFormat,
/// Foreign).
class HistoryReader {
public:
    explicit HistoryReader(std::filesystem::path file,
                           std::chrono::milliseconds busyWait = std::chrono::milliseconds(5000));
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    /// Every run, newest first.
    std::vector<RecordedRun> runs();
    std::optional<RecordedRun> run(std::int64_t id);
    /// The run's rows in run order (by sequence number).
    std::vector<HistoryRow> rows(std::int64_t runId);
    /// The rows "失败" of the run, in run order: what a retry submits again.
    std::vector<HistoryRow> failedRows(std::int64_t runId);
    /// Whether the run is still going: not ended, and its writer's program still there (see RunLocks). A run
    /// whose program was killed is not.
    bool runGoing(const RecordedRun& run) const;

    /// The ledger of `domain` (compared as the page check compares it: "www." aside, case, IDN forms): every
    /// page that was 有链接 or nofollow in at least one checking run of it, by address. Empty for a domain
    /// with no ledger, or one no host name can be made of.
    std::vector<LedgerEntry> ledger(std::string_view domain);
    /// The same entries handed to `take` one at a time, in the same order, none kept: for a long ledger.
    void forEachLedgerEntry(std::string_view domain, const std::function<void(const LedgerEntry&)>& take);
    /// One point per checking run of `domain`, oldest first.
    std::vector<LedgerPoint> ledgerChart(std::string_view domain);
    /// What a recheck of `domain` requests: every page of its ledger and its latest checking run. None when
    /// the domain has no ledger.
    std::optional<RecheckPlan> recheckPlan(std::string_view domain);
    /// A run of `domain` that checks links and is still going (see runGoing), the latest started; none when
    /// there is none.
    std::optional<std::int64_t> goingCheckingRun(std::string_view domain);

private:
    /// Null when there is no history to read.
    db::SqliteWriteConnection* connection();
    template <typename Action>
    auto guarded(Action action) -> decltype(action());

    std::filesystem::path m_file;
    std::unique_ptr<db::SqliteWriteConnection> m_connection;
};

}  // namespace mervosk::history
