// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryReader.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "platform/db/SqliteFailure.h"
#include "platform/db/SqliteWriteConnection.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/ResultRow.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryOpening.h"
#include "submission/history/LedgerRules.h"
#include "submission/history/LedgerUpdate.h"
#include "submission/history/RunKindName.h"
#include "submission/history/RunLocks.h"
#include "submission/history/UntoldCause.h"

namespace mervosk::history {
namespace {

// Seeds are kept as text: from_chars reads a decimal unsigned 64-bit number and must use the whole
// text, so "42" gives 42 while "42x", an empty text, a sign or a value above 2^64−1 gives no seed.
std::optional<std::uint64_t> seedOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::uint64_t seed = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, seed);
    if (ec != std::errc() || stop != end) {
        return std::nullopt;
    }
    return seed;
}

// The count columns are read live from the run's rows where the stored value is null; a
// link-checking run with no end yet always counts its links from rows whose verdict is ?2 or ?3.
// Parameters ?1 to ?3 belong to these counts, so callers append their own where clause using ?4,
// and runOf reads every column by position.
constexpr const char* kRunColumns = R"sql(
    select r.id, r.started_utc, r.ended_utc, r.domain, r.store, r.front_end, r.https, r.max_redirects, r.jobs,
           r.timeout_ms, r.check_links, r.shuffle, r.seed, r.stopped, r.finished,
           coalesce(r.row_count, (select count(*) from rows w where w.run_id = r.id)),
           coalesce(r.success_count, (select count(*) from rows w where w.run_id = r.id and w.status = ?1)),
           case when r.ended_utc is null and r.check_links = 1
                then (select count(*) from rows w where w.run_id = r.id and w.link in (?2, ?3))
                else r.link_count end,
           r.kind, r.new_count, r.lost_count, r.check_robots
    from runs r)sql";

// Every statement built from kRunColumns needs this before its first step, or the count subqueries
// compare against null and count nothing.
void bindCountTexts(db::SqliteWriteStatement& statement) {
    statement.bindText(1, submission::kStatusSuccess);
    statement.bindText(2, kLinkVerdictFound);
    statement.bindText(3, kLinkVerdictNofollow);
}

// Indexes here follow the column order of kRunColumns; a column added or moved there must move
// here too.
RecordedRun runOf(const db::SqliteWriteStatement& s) {
    RecordedRun run;
    run.id = s.integer(0);
    run.startedUtc = s.text(1);
    run.endedUtc = s.optionalText(2);
    run.run.domain = s.text(3);
    run.run.store = s.text(4);
    // Any front_end text other than "console" reads as Window.
    run.run.frontEnd = s.text(5) == "console" ? FrontEnd::Console : FrontEnd::Window;
    run.run.https = s.integer(6) != 0;
    run.run.maxRedirects = static_cast<int>(s.integer(7));
    run.run.jobs = static_cast<int>(s.integer(8));
    run.run.timeoutMs = static_cast<int>(s.integer(9));
    run.run.checkLinks = s.integer(10) != 0;
    run.run.shuffle = s.integer(11) != 0;
    run.run.seed = seedOf(s.optionalText(12));
    run.stopped = s.integer(13) != 0;
    run.finished = s.integer(14) != 0;
    run.rows = s.integer(15);
    run.successes = s.integer(16);
    // links stays optional: a null from the query, such as an ended run with no stored link count,
    // stays none.
    run.links = s.optionalInteger(17);
    run.run.kind = runKindOfName(s.text(18));
    // New and lost counts are set only for link-checking runs, with null read as 0; other runs
    // keep RecordedRun's defaults.
    if (run.run.checkLinks) {
        run.newCount = s.optionalInteger(19).value_or(0);
        run.lostCount = s.optionalInteger(20).value_or(0);
    }
    run.run.checkRobots = s.integer(21) != 0;
    return run;
}

std::vector<HistoryRow> rowsOf(db::SqliteWriteStatement& s) {
    std::vector<HistoryRow> rows;
    while (s.step()) {
        HistoryRow row;
        row.sequence = static_cast<std::int32_t>(s.integer(0));
        row.templateId = s.optionalInteger(1);
        row.templateText = s.optionalText(2);
        row.url = s.text(3);
        row.status = s.text(4);
        row.reason = s.text(5);
        row.linkVerdict = s.optionalText(6);
        // noindex and robots are stored as integers: null stays none, and any nonzero value reads
        // as true.
        if (const auto noindex = s.optionalInteger(7)) {
            row.noindex = *noindex != 0;
        }
        row.cause = s.optionalText(8);
        if (const auto robots = s.optionalInteger(9)) {
            row.robots = *robots != 0;
        }
        row.canonical = s.optionalText(10);
        row.checkFailure = s.optionalText(11);
        completeCause(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The query ends in its where on ?1, so callers can append "and …" and an order by.
constexpr const char* kRowColumns =
    "select seq, template_id, template, url, status, reason, link, noindex, cause, robots, canonical, check_failure "
    "from rows "
    "where run_id = ?1";

}  // namespace

// m_file is declared before m_connection, so it is filled first and openHistory reads the moved-in
// path; a null connection makes every query below answer with an empty history.
HistoryReader::HistoryReader(std::filesystem::path file, std::chrono::milliseconds busyWait)
    : m_file(std::move(file)), m_connection(openHistory(m_file, busyWait)) {}

HistoryReader::~HistoryReader() = default;

db::SqliteWriteConnection* HistoryReader::connection() {
    return m_connection.get();
}

// Only SQLite failures are caught: any open transaction is rolled back quietly before the failure
// is rethrown as a HistoryError naming the file, while other exceptions pass unchanged.
template <typename Action>
auto HistoryReader::guarded(Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const db::SqliteFailure& e) {
        if (m_connection) {
            m_connection->rollbackQuietly();
        }
        throw HistoryError::ofSqlite(m_file, e);
    }
}

std::vector<RecordedRun> HistoryReader::runs() {
    if (connection() == nullptr) {
        return {};
    }
    return guarded([&] {
        // id desc breaks ties between runs with the same start text, so of two runs started in the
        // same second, the higher id comes first.
        db::SqliteWriteStatement s(*m_connection, std::string(kRunColumns) + " order by r.started_utc desc, r.id desc");
        bindCountTexts(s);
        std::vector<RecordedRun> runs;
        while (s.step()) {
            runs.push_back(runOf(s));
        }
        return runs;
    });
}

std::optional<RecordedRun> HistoryReader::run(std::int64_t id) {
    if (connection() == nullptr) {
        return std::nullopt;
    }
    return guarded([&]() -> std::optional<RecordedRun> {
        // The id takes ?4 because ?1 to ?3 are bound to the count texts.
        db::SqliteWriteStatement s(*m_connection, std::string(kRunColumns) + " where r.id = ?4");
        bindCountTexts(s);
        s.bindInteger(4, id);
        if (!s.step()) {
            return std::nullopt;
        }
        return runOf(s);
    });
}

std::vector<HistoryRow> HistoryReader::rows(std::int64_t runId) {
    if (connection() == nullptr) {
        return {};
    }
    return guarded([&] {
        db::SqliteWriteStatement s(*m_connection, std::string(kRowColumns) + " order by seq");
        s.bindInteger(1, runId);
        return rowsOf(s);
    });
}

std::vector<HistoryRow> HistoryReader::failedRows(std::int64_t runId) {
    if (connection() == nullptr) {
        return {};
    }
    return guarded([&] {
        // ?2 narrows the rows to failures, appended to the where clause of kRowColumns.
        db::SqliteWriteStatement s(*m_connection, std::string(kRowColumns) + " and status = ?2 order by seq");
        s.bindInteger(1, runId);
        s.bindText(2, submission::kStatusFailure);
        return rowsOf(s);
    });
}

bool HistoryReader::runGoing(const RecordedRun& run) const {
    // Being unfinished alone is not enough, since a killed program leaves its run without an end
    // for good; the lock shows whether a writer still holds it, and it is asked only for
    // unfinished runs.
    return run.unfinished() && RunLocks::isHeld(m_file, run.id);
}

std::vector<LedgerEntry> HistoryReader::ledger(std::string_view domain) {
    std::vector<LedgerEntry> entries;
    forEachLedgerEntry(domain, [&](const LedgerEntry& entry) { entries.push_back(entry); });
    return entries;
}

void HistoryReader::forEachLedgerEntry(std::string_view domain, const std::function<void(const LedgerEntry&)>& take) {
    // ledgerDomainKey gives none for a domain no host name can be made of; then, as with a missing
    // file, take is never called.
    const std::optional<std::string> key = ledgerDomainKey(domain);
    if (connection() == nullptr || !key) {
        return;
    }
    guarded([&] {
        db::SqliteWriteStatement s(*m_connection, R"sql(
            select url, state, coalesce(verdict, ''), first_linked_utc, last_checked_utc, linked_count, checked_count,
                   lost_reason, unknown_reason, last_linked_utc, unreachable_since_utc
            from ledger where domain_key = ?1 and first_linked_utc is not null order by url)sql");
        s.bindText(1, *key);
        // One entry is reused for every row, so each field is set, or reset below, on each step;
        // nothing from the previous page may carry over, and take sees the entry only during its
        // call.
        LedgerEntry entry;
        while (s.step()) {
            entry.url = s.text(0);
            entry.state = ledgerStateOfCode(s.text(1));
            // A null verdict reads as an empty text through coalesce.
            entry.verdict = s.text(2);
            entry.firstLinkedUtc = s.text(3);
            entry.lastCheckedUtc = s.text(4);
            entry.linkedCount = s.integer(5);
            entry.checkedCount = s.integer(6);
            entry.lostReason.reset();
            if (entry.state == LedgerState::Lost) {
                // A file of an older program may hold a loss without its reason: the link is what went.
                entry.lostReason = s.isNull(7) ? std::optional(LostReason::LinkRemoved) : lostReasonOfCode(s.text(7));
            }
            entry.unknownReason.reset();
            if (entry.state == LedgerState::Unknown) {
                // A null unknown reason reads as kLinkVerdictUnchecked.
                entry.unknownReason = s.isNull(8) ? std::string(kLinkVerdictUnchecked) : s.text(8);
            }
            entry.lastLinkedUtc = s.optionalText(9);
            entry.unreachableSinceUtc = s.optionalText(10);
            take(entry);
        }
    });
}

std::vector<LedgerPoint> HistoryReader::ledgerChart(std::string_view domain) {
    const std::optional<std::string> key = ledgerDomainKey(domain);
    if (connection() == nullptr || !key) {
        return {};
    }
    return guarded([&] {
        // Each link-checking run of the domain gives one point, oldest first, with null counts
        // read as 0.
        db::SqliteWriteStatement s(*m_connection, R"sql(
            select id, started_utc, coalesce(found_count, 0), coalesce(nofollow_count, 0), coalesce(lost_count, 0)
            from runs where domain_key = ?1 and check_links = 1 order by started_utc, id)sql");
        s.bindText(1, *key);
        std::vector<LedgerPoint> points;
        while (s.step()) {
            points.push_back({s.integer(0), s.text(1), s.integer(2), s.integer(3), s.integer(4)});
        }
        return points;
    });
}

std::optional<RecheckPlan> HistoryReader::recheckPlan(std::string_view domain) {
    const std::optional<std::string> key = ledgerDomainKey(domain);
    if (connection() == nullptr || !key) {
        return std::nullopt;
    }
    return guarded([&]() -> std::optional<RecheckPlan> {
        // The macro's column list is joined to the literals at compile time; ledgerPageAt reads
        // from column 1 on, so url must stay column 0.
        db::SqliteWriteStatement pages(*m_connection, "select url, " MERVOSK_LEDGER_PAGE_COLUMNS
                                                      " from ledger where domain_key = ?1 and first_linked_utc is not"
                                                      " null order by url");
        pages.bindText(1, *key);
        RecheckPlan plan;
        while (pages.step()) {
            RecheckPage page;
            page.url = pages.text(0);
            page.ledger = ledgerPageAt(pages, 1);
            plan.pages.push_back(std::move(page));
        }
        // A domain with no ledger pages gives none before the run query is made.
        if (plan.pages.empty()) {
            return std::nullopt;
        }
        // A ledger with pages but no link-checking run also gives none, through the check below;
        // ?4 is used because ?1 to ?3 belong to the counts.
        db::SqliteWriteStatement latest(*m_connection, std::string(kRunColumns) +
                                                           " where r.domain_key = ?4 and r.check_links = 1"
                                                           " order by r.started_utc desc, r.id desc limit 1");
        bindCountTexts(latest);
        latest.bindText(4, *key);
        if (!latest.step()) {
            return std::nullopt;
        }
        plan.latest = runOf(latest);
        return plan;
    });
}

std::optional<std::int64_t> HistoryReader::goingCheckingRun(std::string_view domain) {
    const std::optional<std::string> key = ledgerDomainKey(domain);
    if (connection() == nullptr || !key) {
        return std::nullopt;
    }
    return guarded([&]() -> std::optional<std::int64_t> {
        db::SqliteWriteStatement s(*m_connection,
                                   "select id from runs where domain_key = ?1 and check_links = 1 "
                                   "and ended_utc is null order by started_utc desc, id desc");
        s.bindText(1, *key);
        // Runs come newest first and the first whose lock is held wins: with a killed newer run
        // and a live older one, the older run's id is returned.
        while (s.step()) {
            // A run whose program was killed holds no lock: it is not going.
            if (RunLocks::isHeld(m_file, s.integer(0))) {
                return s.integer(0);
            }
        }
        return std::nullopt;
    });
}

}  // namespace mervosk::history
