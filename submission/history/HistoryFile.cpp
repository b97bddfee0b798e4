// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryFile.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/SqliteFailure.h"
#include "submission/history/HistorySchema.h"
#include "submission/history/LedgerRules.h"
#include "submission/history/RunKindName.h"

namespace mervosk::history {
namespace {

const char* frontEndName(FrontEnd frontEnd) {
    return frontEnd == FrontEnd::Console ? "console" : "window";
}

constexpr int kRowParameters = 13;

// Steps a statement whose texts are bound in place and leaves it reset, its bindings cleared, failed or not: each use
// binds every parameter anew, and none outlives the texts it points at.
void stepInPlace(db::SqliteWriteStatement& s) {
    try {
        s.step();
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
}

// Rows of `count` rows at once, the parameters of each row after those of the one before.
std::string insertRowsSql(std::size_t count) {
    std::string sql =
        "insert or replace into rows (run_id, seq, template_id, template, url, status, reason, link, noindex, cause, "
        "robots, canonical, check_failure) values ";
    int parameter = 0;
    for (std::size_t row = 0; row < count; ++row) {
        sql += row == 0 ? "(" : ", (";
        for (int column = 0; column < kRowParameters; ++column) {
            sql += (column == 0 ? "?" : ", ?") + std::to_string(++parameter);
        }
        sql += ")";
    }
    return sql;
}

}  // namespace

HistoryFile::HistoryFile(const std::filesystem::path& file, BusyPolicy& busy)
    : m_connection(file, db::SqliteWriteConnection::Missing::Create, std::chrono::milliseconds(0)),
      m_identity(FileIdentity::of(file)) {
    busy.install(m_connection.handle());
    // A row of a run deleted meanwhile then fails instead of staying behind where no command reaches it.
    m_connection.execute("pragma foreign_keys = on");
    // A damaged page then fails when it is read instead of giving what its broken cells point at.
    m_connection.execute("pragma cell_size_check = on");
    // Before anything is written: a newer program's file is left as it is.
    checkHistorySchema(m_connection, file);
    // Readers never wait for the writer, and a commit is kept once the process has made it even when the
    // process is killed the next moment; only a power cut may lose the last commits before the log is
    // synced, which a history can bear.
    m_connection.execute("pragma journal_mode = wal");
    // Damage anywhere is found now, not by a reader later on: the file is then moved aside, never appended to.
    if (const std::string verdict = m_connection.queryText("pragma quick_check(1)"); verdict != "ok") {
        throw db::SqliteFailure(SQLITE_CORRUPT, verdict);
    }
    m_connection.execute("pragma synchronous = normal");
    prepareHistorySchema(m_connection, file);
    m_insertRun.emplace(m_connection, R"sql(
        insert into runs (started_utc, domain, store, front_end, https, max_redirects, jobs, timeout_ms,
                          check_links, shuffle, seed, kind, domain_key, new_count, lost_count, found_count,
                          nofollow_count, check_robots)
        values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?14, ?14, ?14, ?15))sql");
    // A row given twice under one number keeps the later one rather than losing the batch (in a group too: its
    // rows go in in order).
    m_insertRow.emplace(m_connection, insertRowsSql(1));
    m_insertRowGroup.emplace(m_connection, insertRowsSql(kRowGroup));
    m_endRun.emplace(m_connection, R"sql(
        update runs set ended_utc = ?2, stopped = ?3, finished = ?4, row_count = ?5, success_count = ?6,
                        link_count = ?7
        where id = ?1)sql");
    m_ledger.emplace(m_connection);
}

void HistoryFile::beginBatch() {
    m_connection.execute("begin immediate");
}

void HistoryFile::commitBatch() {
    m_connection.execute("commit");
}

void HistoryFile::rollbackBatch() noexcept {
    m_connection.rollbackQuietly();
}

std::int64_t HistoryFile::insertRun(const HistoryRun& run, const std::string& startedUtc) {
    db::SqliteWriteStatement& s = *m_insertRun;
    s.reset();
    s.bindText(1, startedUtc);
    s.bindText(2, run.domain);
    s.bindText(3, run.store.string());
    s.bindText(4, frontEndName(run.frontEnd));
    s.bindInteger(5, run.https ? 1 : 0);
    s.bindInteger(6, run.maxRedirects);
    s.bindInteger(7, run.jobs);
    s.bindInteger(8, run.timeoutMs);
    s.bindInteger(9, run.checkLinks ? 1 : 0);
    s.bindInteger(10, run.shuffle ? 1 : 0);
    // As decimal text: a seed may be larger than SQLite's integers, and is copied into --seed as it is.
    s.bindOptionalText(11, run.seed ? std::optional<std::string>(std::to_string(*run.seed)) : std::nullopt);
    s.bindText(12, runKindName(run.kind));
    const std::optional<std::string> domainKey = ledgerDomainKey(run.domain);
    s.bindOptionalText(13, domainKey);
    // A run that does not check has no ledger counts at all, not zero of them.
    s.bindOptionalInteger(14, run.checkLinks ? std::optional<std::int64_t>(0) : std::nullopt);
    s.bindInteger(15, run.checkRobots ? 1 : 0);
    s.step();
    const std::int64_t id = m_connection.lastInsertId();
    m_ledger->runInserted(id, {domainKey, run.checkLinks, startedUtc});
    return id;
}

void HistoryFile::bindRow(db::SqliteWriteStatement& s, int first, std::int64_t runId, const HistoryRow& row) {
    const int at = first - 1;
    s.bindInteger(at + 1, runId);
    s.bindInteger(at + 2, row.sequence);
    s.bindOptionalInteger(at + 3, row.templateId);
    s.bindOptionalTextInPlace(at + 4, row.templateText);
    s.bindTextInPlace(at + 5, row.url);
    s.bindTextInPlace(at + 6, row.status);
    s.bindTextInPlace(at + 7, row.reason);
    s.bindOptionalTextInPlace(at + 8, row.linkVerdict);
    s.bindOptionalInteger(at + 9, row.noindex ? std::optional<std::int64_t>(*row.noindex ? 1 : 0) : std::nullopt);
    s.bindOptionalTextInPlace(at + 10, row.cause);
    s.bindOptionalInteger(at + 11, row.robots ? std::optional<std::int64_t>(*row.robots ? 1 : 0) : std::nullopt);
    s.bindOptionalTextInPlace(at + 12, row.canonical);
    s.bindOptionalTextInPlace(at + 13, row.checkFailure);
}

void HistoryFile::insertRow(std::int64_t runId, const HistoryRow& row) {
    db::SqliteWriteStatement& s = *m_insertRow;
    bindRow(s, 1, runId, row);
    stepInPlace(s);
    m_ledger->rowWritten(runId, row);
}

void HistoryFile::insertRows(std::int64_t runId, std::span<const HistoryRow* const> rows) {
    while (rows.size() >= kRowGroup) {
        db::SqliteWriteStatement& s = *m_insertRowGroup;
        for (std::size_t i = 0; i < kRowGroup; ++i) {
            bindRow(s, static_cast<int>(i) * kRowParameters + 1, runId, *rows[i]);
        }
        stepInPlace(s);
        // The ledger reads no rows: each row's step may follow the whole group.
        for (std::size_t i = 0; i < kRowGroup; ++i) {
            m_ledger->rowWritten(runId, *rows[i]);
        }
        rows = rows.subspan(kRowGroup);
    }
    for (const HistoryRow* row : rows) {
        insertRow(runId, *row);
    }
}

void HistoryFile::endRun(std::int64_t runId, const HistoryRunEnd& end, const std::string& endedUtc) {
    db::SqliteWriteStatement& s = *m_endRun;
    s.reset();
    s.bindInteger(1, runId);
    s.bindText(2, endedUtc);
    s.bindInteger(3, end.stopped ? 1 : 0);
    s.bindInteger(4, end.finished ? 1 : 0);
    s.bindInteger(5, end.rows);
    s.bindInteger(6, end.successes);
    s.bindOptionalInteger(7, end.links);
    s.step();
    m_ledger->runEnded(runId);
}

}  // namespace mervosk::history
