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
    // A row given twice under one number keeps the later one rather than losing the batch.
    m_insertRow.emplace(m_connection, R"sql(
        insert or replace into rows (run_id, seq, template_id, template, url, status, reason, link, noindex, cause,
                                     robots, canonical, check_failure)
        values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))sql");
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

void HistoryFile::insertRow(std::int64_t runId, const HistoryRow& row) {
    db::SqliteWriteStatement& s = *m_insertRow;
    s.reset();
    s.bindInteger(1, runId);
    s.bindInteger(2, row.sequence);
    s.bindOptionalInteger(3, row.templateId);
    s.bindOptionalText(4, row.templateText);
    s.bindText(5, row.url);
    s.bindText(6, row.status);
    s.bindText(7, row.reason);
    s.bindOptionalText(8, row.linkVerdict);
    s.bindOptionalInteger(9, row.noindex ? std::optional<std::int64_t>(*row.noindex ? 1 : 0) : std::nullopt);
    s.bindOptionalText(10, row.cause);
    s.bindOptionalInteger(11, row.robots ? std::optional<std::int64_t>(*row.robots ? 1 : 0) : std::nullopt);
    s.bindOptionalText(12, row.canonical);
    s.bindOptionalText(13, row.checkFailure);
    s.step();
    m_ledger->rowWritten(runId, row);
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
