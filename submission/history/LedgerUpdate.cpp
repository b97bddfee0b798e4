// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/LedgerUpdate.h"

#include <utility>

#include "submission/ResultRow.h"

namespace mervosk::history {

// Reads 16 columns starting at `first`, in the order the select lists them. A null told_linked
// stays none, so the three-way value survives. A lost_reason code that is not known reads as none,
// and a state code that is not known reads as Unknown.
LedgerPageRecord ledgerPageAt(const db::SqliteWriteStatement& s, int first) {
    LedgerPageRecord page;
    page.templateId = s.optionalInteger(first);
    page.templateText = s.optionalText(first + 1);
    page.state = ledgerStateOfCode(s.text(first + 2));
    if (const auto told = s.optionalInteger(first + 3)) {
        page.toldLinked = *told != 0;
    }
    page.verdict = s.optionalText(first + 4);
    page.firstLinkedUtc = s.optionalText(first + 5);
    page.lastCheckedUtc = s.text(first + 6);
    page.lastRunId = s.integer(first + 7);
    page.linkedCount = s.integer(first + 8);
    page.checkedCount = s.integer(first + 9);
    if (const auto reason = s.optionalText(first + 10)) {
        page.lostReason = lostReasonOfCode(*reason);
    }
    page.unknownReason = s.optionalText(first + 11);
    page.lastLinkedUtc = s.optionalText(first + 12);
    page.unreachableSinceUtc = s.optionalText(first + 13);
    page.unreachableChecks = s.integer(first + 14);
    page.lossTold = s.integer(first + 15) != 0;
    return page;
}

// The four statements are prepared once and reused for every row. m_count adds to the run's
// counts, using coalesce so that a count still null starts from 0.
LedgerTable::LedgerTable(db::SqliteWriteConnection& connection)
    : m_find(connection, "select " MERVOSK_LEDGER_PAGE_COLUMNS " from ledger where domain_key = ?1 and url = ?2"),
      m_store(connection, R"sql(
          insert or replace into ledger (domain_key, url, template_id, template, state, told_linked, verdict,
                                         first_linked_utc, last_checked_utc, last_run_id, linked_count,
                                         checked_count, lost_reason, unknown_reason, last_linked_utc,
                                         unreachable_since_utc, unreachable_checks, loss_told)
          values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18))sql"),
      m_count(connection, R"sql(
          update runs set new_count = coalesce(new_count, 0) + ?2, lost_count = coalesce(lost_count, 0) + ?3,
                          found_count = coalesce(found_count, 0) + ?4,
                          nofollow_count = coalesce(nofollow_count, 0) + ?5
          where id = ?1)sql"),
      m_told(connection, "update ledger set loss_told = 1 where domain_key = ?1 and state = 'lost'") {}

// The statement is reset again after reading, so it does not stay in the middle of its result
// between calls.
std::optional<LedgerPageRecord> LedgerTable::find(const std::string& domainKey, const std::string& url) {
    m_find.reset();
    m_find.bindText(1, domainKey);
    m_find.bindText(2, url);
    if (!m_find.step()) {
        return std::nullopt;
    }
    LedgerPageRecord page = ledgerPageAt(m_find, 0);
    m_find.reset();
    return page;
}

// insert or replace writes every column of the page. Its binds mirror ledgerPageAt column for
// column, with toldLinked none written as null.
void LedgerTable::store(const std::string& domainKey, const std::string& url, const LedgerPageRecord& page) {
    db::SqliteWriteStatement& s = m_store;
    s.reset();
    s.bindText(1, domainKey);
    s.bindText(2, url);
    s.bindOptionalInteger(3, page.templateId);
    s.bindOptionalText(4, page.templateText);
    s.bindText(5, ledgerStateCode(page.state));
    s.bindOptionalInteger(6, page.toldLinked ? std::optional<std::int64_t>(*page.toldLinked ? 1 : 0) : std::nullopt);
    s.bindOptionalText(7, page.verdict);
    s.bindOptionalText(8, page.firstLinkedUtc);
    s.bindText(9, page.lastCheckedUtc);
    s.bindInteger(10, page.lastRunId);
    s.bindInteger(11, page.linkedCount);
    s.bindInteger(12, page.checkedCount);
    s.bindOptionalText(13,
                       page.lostReason ? std::optional<std::string>(lostReasonCode(*page.lostReason)) : std::nullopt);
    s.bindOptionalText(14, page.unknownReason);
    s.bindOptionalText(15, page.lastLinkedUtc);
    s.bindOptionalText(16, page.unreachableSinceUtc);
    s.bindInteger(17, page.unreachableChecks);
    s.bindInteger(18, page.lossTold ? 1 : 0);
    s.step();
}

// Does in SQL what markLossTold does, for every lost page of the domain at once.
void LedgerTable::markLossesTold(const std::string& domainKey) {
    m_told.reset();
    m_told.bindText(1, domainKey);
    m_told.step();
}

// True only for a recheck marked finished that has at least one row counting in the ledger that
// reached the site. This is the same test as reachedSite in rebuildLedger. Only url, status,
// reason and cause are read, and those are all that countsInLedger and reachesSite use.
bool recheckTellsLosses(db::SqliteWriteConnection& connection, std::int64_t runId, const LedgerRunInfo& run) {
    db::SqliteWriteStatement completed(connection, "select kind = 'recheck' and finished = 1 from runs where id = ?1");
    completed.bindInteger(1, runId);
    if (!completed.step() || completed.integer(0) == 0) {
        return false;
    }
    // The rule the ledger's own steps follow: a row that moved its page.
    db::SqliteWriteStatement rows(connection, "select url, status, reason, cause from rows where run_id = ?1");
    rows.bindInteger(1, runId);
    HistoryRow row;
    while (rows.step()) {
        row.url = rows.textView(0);
        row.status = rows.textView(1);
        row.reason = rows.textView(2);
        row.cause = rows.optionalText(3);
        if (countsInLedger(run, row) && reachesSite(row)) {
            return true;
        }
    }
    return false;
}

// Adds 0 or 1 to each of the run's four counts for this one row. Found and nofollow count only on
// 成功 rows.
void LedgerTable::countInRun(std::int64_t runId, const LedgerStep& step, const HistoryRow& row) {
    const bool success = row.status == submission::kStatusSuccess;
    db::SqliteWriteStatement& s = m_count;
    s.reset();
    s.bindInteger(1, runId);
    s.bindInteger(2, step.isNew ? 1 : 0);
    s.bindInteger(3, step.isLost ? 1 : 0);
    s.bindInteger(4, success && row.linkVerdict == kLinkVerdictFound ? 1 : 0);
    s.bindInteger(5, success && row.linkVerdict == kLinkVerdictNofollow ? 1 : 0);
    s.step();
}

LedgerUpdate::LedgerUpdate(db::SqliteWriteConnection& connection) : m_connection(connection), m_table(connection) {}

// Caches the run's info so that its rows need no lookup.
void LedgerUpdate::runInserted(std::int64_t runId, LedgerRunInfo run) {
    m_runs[runId] = std::move(run);
}

// A run id missing from the table yields default info (checkLinks false, no key), and that is
// cached too, so its rows never count in the ledger.
const LedgerRunInfo& LedgerUpdate::runInfo(std::int64_t runId) {
    if (const auto found = m_runs.find(runId); found != m_runs.end()) {
        return found->second;
    }
    // Begun by an earlier opening of the file.
    db::SqliteWriteStatement s(m_connection, "select domain_key, check_links, started_utc from runs where id = ?1");
    s.bindInteger(1, runId);
    LedgerRunInfo info;
    if (s.step()) {
        info.domainKey = s.optionalText(0);
        info.checkLinks = s.integer(1) != 0;
        info.startedUtc = s.text(2);
    }
    return m_runs[runId] = std::move(info);
}

// Each row reads its page, applies the check, and writes the page back together with the run's
// counts. A row that does not count writes nothing.
void LedgerUpdate::rowWritten(std::int64_t runId, const HistoryRow& row) {
    const LedgerRunInfo& run = runInfo(runId);
    if (!countsInLedger(run, row)) {
        return;
    }
    LedgerPageRecord page = m_table.find(*run.domainKey, row.url).value_or(LedgerPageRecord{});
    const LedgerStep step = applyCheck(page, runId, run, row);
    if (!step.counted) {
        return;  // nothing of the site is known from it: the page stays as it was
    }
    m_table.store(*run.domainKey, row.url, page);
    m_table.countInRun(runId, step, row);
}

// Checks the run's cached info first, so runs that keep no ledger never query their rows.
void LedgerUpdate::runEnded(std::int64_t runId) {
    const LedgerRunInfo& run = runInfo(runId);
    if (run.checkLinks && run.domainKey && recheckTellsLosses(m_connection, runId, run)) {
        m_table.markLossesTold(*run.domainKey);
    }
}

}  // namespace mervosk::history
