// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/db/SqliteWriteConnection.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/history/BusyPolicy.h"
#include "submission/history/FileIdentity.h"
#include "submission/history/HistoryRow.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryRunEnd.h"
#include "submission/history/LedgerUpdate.h"

namespace mervosk::history {

/// The history file opened by its writer: write-ahead log, tables ready, statements prepared. Used by
/// one thread; every change happens inside beginBatch() … commitBatch().
class HistoryFile {
public:
    /// Opens or makes `file` (its folder must exist); another program's lock is waited for as `busy` says,
    /// which must outlive the file. Throws db::SqliteFailure, HistoryError.
    HistoryFile(const std::filesystem::path& file, BusyPolicy& busy);

    /// The file opened, as it was found just after opening it.
    const std::optional<FileIdentity>& identity() const { return m_identity; }

    /// Takes the write lock at once, waiting for another writer as the busy policy says.
    void beginBatch();
    void commitBatch();
    void rollbackBatch() noexcept;

    /// The new run's id.
    std::int64_t insertRun(const HistoryRun& run, const std::string& startedUtc);
    void insertRow(std::int64_t runId, const HistoryRow& row);
    /// The same for each of `rows`, in order, kRowGroup to a statement: a statement costs the file much the same
    /// for one row as for a group of them. A group that fails leaves none of its rows behind.
    void insertRows(std::int64_t runId, std::span<const HistoryRow* const> rows);
    static constexpr std::size_t kRowGroup = 16;
    void endRun(std::int64_t runId, const HistoryRunEnd& end, const std::string& endedUtc);

private:
    /// Binds `row` to the 12 parameters from `first` on, its texts in place: the statement is reset after its step.
    static void bindRow(db::SqliteWriteStatement& s, int first, std::int64_t runId, const HistoryRow& row);

    db::SqliteWriteConnection m_connection;
    std::optional<FileIdentity> m_identity;
    std::optional<db::SqliteWriteStatement> m_insertRun;
    std::optional<db::SqliteWriteStatement> m_insertRow;
    std::optional<db::SqliteWriteStatement> m_insertRowGroup;  // kRowGroup rows at once
    std::optional<db::SqliteWriteStatement> m_endRun;
    std::optional<LedgerUpdate> m_ledger;
};

}  // namespace mervosk::history
