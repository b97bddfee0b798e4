// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/db/SqliteWriteConnection.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/history/HistoryRow.h"
#include "submission/history/LedgerRules.h"

namespace mervosk::history {

/// The columns of a ledger line that ledgerPageAt() reads, in its order.
#define MERVOSK_LEDGER_PAGE_COLUMNS                                                                         \
    "template_id, template, state, told_linked, verdict, first_linked_utc, last_checked_utc, last_run_id, " \
    "linked_count, checked_count, lost_reason, unknown_reason, last_linked_utc, unreachable_since_utc, "    \
    "unreachable_checks, loss_told"

/// The ledger line a statement selected with MERVOSK_LEDGER_PAGE_COLUMNS from column `first` on.
LedgerPageRecord ledgerPageAt(const db::SqliteWriteStatement& s, int first);

/// The ledger's statements on one connection, shared by the writer and the rebuild.
class LedgerTable {
public:
    explicit LedgerTable(db::SqliteWriteConnection& connection);

    std::optional<LedgerPageRecord> find(const std::string& domainKey, const std::string& url);
    void store(const std::string& domainKey, const std::string& url, const LedgerPageRecord& page);
    /// Adds a step's counts, and the verdict's 有链接/nofollow count, to run `runId`'s figures.
    void countInRun(std::int64_t runId, const LedgerStep& step, const HistoryRow& row);
    /// markLossTold() for every page of the domain.
    void markLossesTold(const std::string& domainKey);

private:
    db::SqliteWriteStatement m_find;
    db::SqliteWriteStatement m_store;
    db::SqliteWriteStatement m_count;
    db::SqliteWriteStatement m_told;
};

/// Whether run `runId` (known as `run`) is a recheck that went through its whole list and reached the site at
/// least once (a row that moved its page, as the rebuild counts it): the losses it leaves have been told.
bool recheckTellsLosses(db::SqliteWriteConnection& connection, std::int64_t runId, const LedgerRunInfo& run);

/// Keeps the ledger as the writer writes rows, inside the same transaction as each batch of them.
class LedgerUpdate {
public:
    explicit LedgerUpdate(db::SqliteWriteConnection& connection);

    /// A run just inserted under `runId`.
    void runInserted(std::int64_t runId, LedgerRunInfo run);
    /// A row just written for run `runId`.
    void rowWritten(std::int64_t runId, const HistoryRow& row);
    /// The end of run `runId` just written.
    void runEnded(std::int64_t runId);

private:
    const LedgerRunInfo& runInfo(std::int64_t runId);

    db::SqliteWriteConnection& m_connection;
    LedgerTable m_table;
    std::unordered_map<std::int64_t, LedgerRunInfo> m_runs;
};

}  // namespace mervosk::history
