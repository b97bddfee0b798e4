// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The backlink ledger at scale: a history of 100,000 pages checked by 50 runs (5 M rows; 2,000 × 5 with
// MERVOSK_BENCH_SMALL=1), its ledger made from the rows as an upgrade makes it, then the wall time of
// `mervosk-history links`, of the reads the ledger window makes (ledger and chart) and of `mervosk-history list`;
// last, how fast the writer keeps the ledger while it writes one more checking run of every page.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "platform/db/SqliteWriteConnection.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistorySchema.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/LedgerRebuild.h"
#include "tests/support/files/TempFolder.h"

namespace {

using namespace mervosk;
using Clock = std::chrono::steady_clock;

// Wall-time limits in seconds for mervosk-history links, for the ledger window's two reads and for
// mervosk-history list.
constexpr double goalLinksSeconds = 1.0;
constexpr double goalWindowSeconds = 1.0;
constexpr double goalListSeconds = 0.5;
constexpr double goalRowsPerSecond = 20000;  // as without the ledger: the writer keeps up with a fast run

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every page linked in most runs; every tenth lost in turn and every seventh nofollow, so that each run has
// new and lost pages.
void writeHistory(const std::filesystem::path& file, int pages, int runs) {
    // Builds the fixture straight in SQL, not through the writer: the schema is prepared, then
    // every run and its rows go in within one immediate transaction, which keeps a history of 5 M
    // rows quick to make.
    db::SqliteWriteConnection connection(file, db::SqliteWriteConnection::Missing::Create,
                                         std::chrono::milliseconds(5000));
    connection.execute("pragma journal_mode = wal");
    history::prepareHistorySchema(connection, file);
    connection.execute("begin immediate");
    // ?1 is both start and end time; ?2, the page count, fills the row, success and link counts.
    db::SqliteWriteStatement run(connection, R"sql(
        insert into runs (started_utc, ended_utc, domain, store, front_end, https, max_redirects, jobs, timeout_ms,
                          check_links, shuffle, stopped, finished, row_count, success_count, link_count)
        values (?1, ?1, 'www.example.com', '/srv/db1.mdb', 'console', 0, 0, 16, 5000, 1, 0, 0, 1, ?2, ?2, ?2))sql");
    // The recursive query makes i from 1 to ?2, so one statement inserts a whole run. The lost
    // test comes first and shifts with the run id: for run 3, page 7 gives (7 + 3) % 10 = 0 and is
    // lost, while page 14 gives 17, is not, and as a multiple of 7 is nofollow.
    db::SqliteWriteStatement rows(connection, R"sql(
        with recursive n(i) as (select 1 union all select i + 1 from n where i < ?2)
        insert into rows (run_id, seq, template_id, template, url, status, reason, link, noindex)
        select ?1, i, i, 'http://site' || i || '.test/submit?u=@#$@#$',
               'http://site' || i || '.test/submit?u=www.example.com', '成功', '',
               case when (i + ?1) % 10 = 0 then '无' when i % 7 = 0 then 'nofollow' else '有链接' end, 0
        from n)sql");
    for (int r = 1; r <= runs; ++r) {
        char started[32];
        // Days are kept within 1 to 28 so each is valid in any month: r = 28 gives month 01 day
        // 28, r = 29 month 02 day 01, and each start is later than the last.
        std::snprintf(started, sizeof started, "2026-%02d-%02dT10:00:00.000Z", 1 + (r - 1) / 28, 1 + (r - 1) % 28);
        run.reset();
        run.bindText(1, started);
        run.bindInteger(2, pages);
        run.step();
        rows.reset();
        // Must follow the step of the run statement, so the rows belong to the run just inserted.
        rows.bindInteger(1, connection.lastInsertId());
        rows.bindInteger(2, pages);
        rows.step();
    }
    connection.execute("commit");
}

// One more checking run of every page through the writer; its rows per second.
double writerRowsPerSecond(const std::filesystem::path& file, int pages) {
    history::HistoryWriter writer(file, [](const std::string& w) { std::fprintf(stderr, "%s\n", w.c_str()); });
    history::HistoryRun run;
    run.domain = "example.com";
    run.store = "/srv/db1.mdb";
    run.checkLinks = true;
    run.kind = history::RunKind::Recheck;
    const auto key = writer.beginRun(run);
    // Flushing here keeps the run's own insertion out of the timed part.
    writer.flush();
    const auto start = Clock::now();
    for (int i = 1; i <= pages; ++i) {
        history::HistoryRow row;
        row.sequence = i;
        row.templateId = i;
        row.url = "http://site" + std::to_string(i) + ".test/submit?u=www.example.com";
        row.status = "成功";
        // Every third page is reported without a link, so the ledger has changes to keep.
        row.linkVerdict = i % 3 == 0 ? "无" : "有链接";
        row.noindex = false;
        writer.addRow(key, std::move(row));
    }
    // The time runs until every row is in the file, not just handed over.
    writer.flush();
    return pages / secondsSince(start);
}

// Includes the tool's start-up, as a user would wait for it; the exit status comes back through
// status.
double timedTool(const std::string& exe, const std::vector<std::string>& args, int& status) {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto start = Clock::now();
    bench::ChildProcess child(argv, false);
    status = child.wait().exitStatus;
    return secondsSince(start);
}

}  // namespace

int main() {
    const char* small = std::getenv("MERVOSK_BENCH_SMALL");
    const bool isSmall = small != nullptr && std::strcmp(small, "1") == 0;
    const int pages = isSmall ? 2000 : 100000;
    const int runs = isSmall ? 5 : 50;

    testsupport::TempFolder folder;
    const auto file = folder / "history.sqlite";
    auto start = Clock::now();
    writeHistory(file, pages, runs);
    const double writeSeconds = secondsSince(start);

    start = Clock::now();
    {
        // Missing::Fail: the file written above must exist. The ledger is made again from the rows
        // within one transaction.
        db::SqliteWriteConnection connection(file, db::SqliteWriteConnection::Missing::Fail,
                                             std::chrono::milliseconds(5000));
        connection.execute("begin immediate");
        history::rebuildLedger(connection);
        connection.execute("commit");
    }
    const double rebuildSeconds = secondsSince(start);

    int linksStatus = -1;
    int listStatus = -1;
    const double linksSeconds =
        timedTool(MERVOSK_HISTORY_EXE, {"--history", file.string(), "links", "example.com"}, linksStatus);
    start = Clock::now();
    std::size_t entries = 0;
    std::size_t points = 0;
    {
        history::HistoryReader reader(file);
        entries = reader.ledger("example.com").size();
        points = reader.ledgerChart("example.com").size();
    }
    const double windowSeconds = secondsSince(start);
    const double listSeconds = timedTool(MERVOSK_HISTORY_EXE, {"--history", file.string(), "list"}, listStatus);
    // Measured last, because it adds a run to the file; the reads above see only the fixture's
    // runs.
    const double rowsPerSecond = writerRowsPerSecond(file, pages);

    std::printf("history of %d pages x %d checking runs (%lld rows): written in %.1f s, ledger made in %.1f s\n", pages,
                runs, static_cast<long long>(pages) * runs, writeSeconds, rebuildSeconds);
    std::printf("mervosk-history links: %.3f s (goal <= %.1f s)\n", linksSeconds, goalLinksSeconds);
    std::printf("ledger window's reads: %.3f s for %zu pages and %zu points (goal <= %.1f s)\n", windowSeconds, entries,
                points, goalWindowSeconds);
    std::printf("mervosk-history list: %.3f s (goal <= %.1f s)\n", listSeconds, goalListSeconds);
    std::printf("the writer with the ledger: %.0f rows/s of a checking run (goal >= %.0f)\n", rowsPerSecond,
                goalRowsPerSecond);

    // Every page gives one ledger entry and every run one chart point; a wrong count fails at any
    // size.
    const bool complete = linksStatus == 0 && listStatus == 0 && entries == static_cast<std::size_t>(pages) &&
                          points == static_cast<std::size_t>(runs);
    if (!complete) {
        std::fprintf(stderr, "ledger bench: wrong result (links exit %d, list exit %d, %zu pages, %zu points)\n",
                     linksStatus, listStatus, entries, points);
        return 1;
    }
    const bool met = linksSeconds <= goalLinksSeconds && windowSeconds <= goalWindowSeconds &&
                     listSeconds <= goalListSeconds && rowsPerSecond >= goalRowsPerSecond;
    std::printf("%s\n", met ? "goals met" : "GOALS NOT MET");
    // At the small size only a wrong result fails; the goals are printed but not enforced.
    return met || isSmall ? 0 : 1;
}
