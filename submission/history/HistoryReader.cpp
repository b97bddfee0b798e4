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
#include "submission/history/HistorySchema.h"
#include "submission/history/LedgerRebuild.h"
#include "submission/history/LedgerRules.h"
#include "submission/history/RunKindName.h"
#include "submission/history/RunLocks.h"
#include "submission/history/UntoldCause.h"

namespace mervosk::history {
namespace {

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

void bindCountTexts(db::SqliteWriteStatement& statement) {
    statement.bindText(1, submission::kStatusSuccess);
    statement.bindText(2, kLinkVerdictFound);
    statement.bindText(3, kLinkVerdictNofollow);
}

RecordedRun runOf(const db::SqliteWriteStatement& s) {
    RecordedRun run;
    run.id = s.integer(0);
    run.startedUtc = s.text(1);
    run.endedUtc = s.optionalText(2);
    run.run.domain = s.text(3);
    run.run.store = s.text(4);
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
    run.links = s.optionalInteger(17);
    run.run.kind = runKindOfName(s.text(18));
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

// What one row says of its template.
enum class RowClass : std::uint8_t { Worked, Failed, Proxy, Setup, Stop, Unchecked };

RowClass classOf(std::string_view status, std::string_view reason, std::optional<std::string_view> link,
                 std::optional<std::string_view> cause, bool byLink) {
    if (byLink && link && (*link == kLinkVerdictFound || *link == kLinkVerdictNofollow)) {
        return RowClass::Worked;
    }
    if (byLink && link && *link == kLinkVerdictUnchecked) {
        return RowClass::Unchecked;
    }
    if (status == submission::kStatusSuccess) {
        return byLink ? RowClass::Failed : RowClass::Worked;
    }
    if (!cause) {
        cause = causeOfReason(reason);  // a row of an older file
    }
    if (cause && *cause == kCauseProxy) {
        return RowClass::Proxy;
    }
    if (cause && *cause == kCauseSetup) {
        return RowClass::Setup;
    }
    if (cause && *cause == kCauseStop) {
        return RowClass::Stop;
    }
    return RowClass::Failed;
}

void setAside(SetAsideRows& rows, RowClass kind) {
    switch (kind) {
        case RowClass::Proxy:
            ++rows.proxy;
            break;
        case RowClass::Setup:
            ++rows.setup;
            break;
        case RowClass::Stop:
            ++rows.stop;
            break;
        case RowClass::Unchecked:
            ++rows.unchecked;
            break;
        default:
            break;
    }
}

struct RowMark {
    TemplateRecord* record;
    std::uint32_t rank;  // of the row's run: 0 for the latest
    RowClass kind;
};

// The rows of one template, latest run first: its latest `lastRuns` counted runs are judged, and what was set
// aside since the oldest of them is told.
void judgeRows(std::span<const RowMark> rows, std::size_t lastRuns) {
    TemplateRecord& record = *rows.front().record;
    const auto wanted = static_cast<std::int64_t>(lastRuns);
    for (std::size_t first = 0; first < rows.size() && record.runs < wanted;) {
        std::size_t end = first;
        bool counted = false;
        bool worked = false;
        SetAsideRows aside;
        for (; end < rows.size() && rows[end].rank == rows[first].rank; ++end) {
            counted = counted || rows[end].kind == RowClass::Worked || rows[end].kind == RowClass::Failed;
            worked = worked || rows[end].kind == RowClass::Worked;
            setAside(aside, rows[end].kind);
        }
        if (counted) {
            ++record.runs;
            record.worked += worked ? 1 : 0;
        }
        // The set-aside rows of the oldest run judged were looked past, not passed over.
        if (!counted || record.runs < wanted) {
            record.setAside += aside;
        }
        first = end;
    }
}

constexpr const char* kRowColumns =
    "select seq, template_id, template, url, status, reason, link, noindex, cause, robots, canonical, check_failure "
    "from rows "
    "where run_id = ?1";

}  // namespace

HistoryReader::HistoryReader(std::filesystem::path file, std::chrono::milliseconds busyWait) : m_file(std::move(file)) {
    std::error_code ec;
    if (std::filesystem::symlink_status(m_file, ec).type() == std::filesystem::file_type::not_found) {
        return;
    }
    guarded([&] {
        m_connection =
            std::make_unique<db::SqliteWriteConnection>(m_file, db::SqliteWriteConnection::Missing::Fail, busyWait);
        m_connection->execute("pragma cell_size_check = on");
        const HistorySchemaState state = checkHistorySchema(*m_connection, m_file);
        if (state == HistorySchemaState::Empty) {
            m_connection.reset();
        } else if (state == HistorySchemaState::Older) {
            // Reading an older file is its first open by this version: it is upgraded in place.
            prepareHistorySchema(*m_connection, m_file);
        }
    });
}

HistoryReader::~HistoryReader() = default;

db::SqliteWriteConnection* HistoryReader::connection() {
    return m_connection.get();
}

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
        db::SqliteWriteStatement s(*m_connection, std::string(kRowColumns) + " and status = ?2 order by seq");
        s.bindInteger(1, runId);
        s.bindText(2, submission::kStatusFailure);
        return rowsOf(s);
    });
}

bool HistoryReader::runGoing(const RecordedRun& run) const {
    return run.unfinished() && RunLocks::isHeld(m_file, run.id);
}

std::size_t HistoryReader::deleteRuns(std::span<const std::int64_t> ids) {
    if (connection() == nullptr || ids.empty()) {
        return 0;
    }
    return guarded([&] {
        m_connection->execute("begin immediate");
        // The ledgers those runs counted in are made again without them.
        std::set<std::string> ledgers;
        db::SqliteWriteStatement keyOf(*m_connection,
                                       "select domain_key from runs where id = ?1 and check_links = 1 "
                                       "and domain_key is not null");
        for (const std::int64_t id : ids) {
            keyOf.reset();
            keyOf.bindInteger(1, id);
            if (keyOf.step()) {
                ledgers.insert(keyOf.text(0));
            }
        }
        db::SqliteWriteStatement deleteRows(*m_connection, "delete from rows where run_id = ?1");
        db::SqliteWriteStatement deleteRun(*m_connection, "delete from runs where id = ?1");
        std::size_t deleted = 0;
        for (const std::int64_t id : ids) {
            deleteRows.reset();
            deleteRows.bindInteger(1, id);
            deleteRows.step();
            deleteRun.reset();
            deleteRun.bindInteger(1, id);
            deleteRun.step();
            deleted += static_cast<std::size_t>(m_connection->changes());
        }
        if (!ledgers.empty()) {
            rebuildLedger(*m_connection, ledgers);
        }
        m_connection->execute("commit");
        return deleted;
    });
}

TemplateRecords HistoryReader::templateRecords(std::size_t lastRuns, TemplateRecord::Basis basis) {
    if (connection() == nullptr || lastRuns == 0) {
        return {};
    }
    const bool byLink = basis == TemplateRecord::Basis::Link;
    return guarded([&] {
        // One pass over the rows, gathered per template and run in memory: a query that numbers and joins the
        // runs of each template takes seconds on a history of 100,000 templates.
        std::unordered_map<std::int64_t, std::int64_t> rankOf;  // run id -> 0 for the latest start, 1, …
        {
            db::SqliteWriteStatement s(*m_connection,
                                       "select id from runs where ?1 = 0 or check_links = 1 "
                                       "order by started_utc desc, id desc");
            s.bindInteger(1, byLink ? 1 : 0);
            while (s.step()) {
                rankOf.emplace(s.integer(0), static_cast<std::int64_t>(rankOf.size()));
            }
        }
        TemplateRecords records;
        std::vector<RowMark> marks;
        db::SqliteWriteStatement s(*m_connection,
                                   "select template, run_id, status, link, cause, reason from rows "
                                   "where template is not null");
        const auto optionalView = [&](int column) {
            return s.isNull(column) ? std::nullopt : std::optional<std::string_view>(s.textView(column));
        };
        while (s.step()) {
            const auto rank = rankOf.find(s.integer(1));
            if (rank == rankOf.end()) {
                continue;
            }
            const std::string_view text = s.textView(0);
            auto found = records.find(text);
            if (found == records.end()) {
                found = records.emplace(std::string(text), TemplateRecord{}).first;
            }
            marks.push_back({&found->second, static_cast<std::uint32_t>(rank->second),
                             classOf(s.textView(2), s.textView(5), optionalView(3), optionalView(4), byLink)});
        }
        std::sort(marks.begin(), marks.end(), [](const RowMark& a, const RowMark& b) {
            return a.record != b.record ? std::less<>{}(a.record, b.record) : a.rank < b.rank;
        });
        for (std::size_t first = 0; first < marks.size();) {
            std::size_t end = first + 1;
            while (end < marks.size() && marks[end].record == marks[first].record) {
                ++end;
            }
            judgeRows(std::span<const RowMark>(marks).subspan(first, end - first), lastRuns);
            first = end;
        }
        return records;
    });
}

std::vector<LedgerEntry> HistoryReader::ledger(std::string_view domain) {
    std::vector<LedgerEntry> entries;
    forEachLedgerEntry(domain, [&](const LedgerEntry& entry) { entries.push_back(entry); });
    return entries;
}

void HistoryReader::forEachLedgerEntry(std::string_view domain, const std::function<void(const LedgerEntry&)>& take) {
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
        LedgerEntry entry;
        while (s.step()) {
            entry.url = s.text(0);
            entry.state = ledgerStateOfCode(s.text(1));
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
        db::SqliteWriteStatement pages(*m_connection, R"sql(
            select url, template_id, template, state, told_linked, verdict, first_linked_utc, last_checked_utc,
                   last_run_id, linked_count, checked_count, lost_reason, unknown_reason, last_linked_utc,
                   unreachable_since_utc, unreachable_checks, loss_told
            from ledger where domain_key = ?1 and first_linked_utc is not null order by url)sql");
        pages.bindText(1, *key);
        RecheckPlan plan;
        while (pages.step()) {
            RecheckPage page;
            page.url = pages.text(0);
            LedgerPageRecord& ledger = page.ledger;
            ledger.templateId = pages.optionalInteger(1);
            ledger.templateText = pages.optionalText(2);
            ledger.state = ledgerStateOfCode(pages.text(3));
            if (const auto told = pages.optionalInteger(4)) {
                ledger.toldLinked = *told != 0;
            }
            ledger.verdict = pages.optionalText(5);
            ledger.firstLinkedUtc = pages.optionalText(6);
            ledger.lastCheckedUtc = pages.text(7);
            ledger.lastRunId = pages.integer(8);
            ledger.linkedCount = pages.integer(9);
            ledger.checkedCount = pages.integer(10);
            if (const auto reason = pages.optionalText(11)) {
                ledger.lostReason = lostReasonOfCode(*reason);
            }
            ledger.unknownReason = pages.optionalText(12);
            ledger.lastLinkedUtc = pages.optionalText(13);
            ledger.unreachableSinceUtc = pages.optionalText(14);
            ledger.unreachableChecks = pages.integer(15);
            ledger.lossTold = pages.integer(16) != 0;
            plan.pages.push_back(std::move(page));
        }
        if (plan.pages.empty()) {
            return std::nullopt;
        }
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
