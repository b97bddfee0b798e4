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

/// One line of the file's ledger table: a page of a domain, as its checks so far leave it.
struct LedgerPageRecord {
    std::optional<std::int64_t> templateId;
    std::optional<std::string> templateText;
    LedgerState state = LedgerState::Unknown;
    std::optional<bool> toldLinked;
    std::optional<std::string> verdict;
    std::optional<std::string> firstLinkedUtc;
    std::string lastCheckedUtc;
    std::int64_t lastRunId = 0;
    std::int64_t linkedCount = 0;
    std::int64_t checkedCount = 0;
};

/// What a checking run is known by while its rows go into the ledger.
struct LedgerRunInfo {
    std::optional<std::string> domainKey;  ///< none: the run keeps no ledger
    bool checkLinks = false;
    std::string startedUtc;
};

/// Takes one more check of the page (`row` of run `runId`, started at `run.startedUtc`) into `page`.
LedgerStep applyCheck(LedgerPageRecord& page, std::int64_t runId, const LedgerRunInfo& run, const HistoryRow& row);

/// Whether `row` of `run` is a check of a page the ledger keeps.
bool countsInLedger(const LedgerRunInfo& run, const HistoryRow& row);

/// The ledger's statements on one connection, shared by the writer and the rebuild.
class LedgerTable {
public:
    explicit LedgerTable(db::SqliteWriteConnection& connection);

    std::optional<LedgerPageRecord> find(const std::string& domainKey, const std::string& url);
    void store(const std::string& domainKey, const std::string& url, const LedgerPageRecord& page);
    /// Adds a step's counts, and the verdict's 有链接/nofollow count, to run `runId`'s figures.
    void countInRun(std::int64_t runId, const LedgerStep& step, const HistoryRow& row);

private:
    db::SqliteWriteStatement m_find;
    db::SqliteWriteStatement m_store;
    db::SqliteWriteStatement m_count;
};

/// Keeps the ledger as the writer writes rows, inside the same transaction as each batch of them.
class LedgerUpdate {
public:
    explicit LedgerUpdate(db::SqliteWriteConnection& connection);

    /// A run just inserted under `runId`.
    void runInserted(std::int64_t runId, LedgerRunInfo run);
    /// A row just written for run `runId`.
    void rowWritten(std::int64_t runId, const HistoryRow& row);

private:
    const LedgerRunInfo& runInfo(std::int64_t runId);

    db::SqliteWriteConnection& m_connection;
    LedgerTable m_table;
    std::unordered_map<std::int64_t, LedgerRunInfo> m_runs;
};

}  // namespace mervosk::history
