// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The ledger kept row by row as the writer writes, and the ledger made again from the rows, are one: random
// histories of pages, verdicts, failures of every cause, runs stopped, killed and deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/db/SqliteWriteConnection.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/history/BusyPolicy.h"
#include "submission/history/HistoryFile.h"
#include "submission/history/LedgerRebuild.h"
#include "submission/history/RunDeletion.h"
#include "submission/history/UtcTime.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::history {
namespace {

constexpr int kHistories = 1000;

using Table = std::vector<std::vector<std::optional<std::string>>>;

// Every line of a query, each value as SQLite writes it as text.
Table tableOf(db::SqliteWriteConnection& connection, const char* sql, int columns) {
    db::SqliteWriteStatement s(connection, sql);
    Table table;
    while (s.step()) {
        std::vector<std::optional<std::string>> line;
        for (int column = 0; column < columns; ++column) {
            line.push_back(s.isNull(column) ? std::nullopt : std::optional<std::string>(s.text(column)));
        }
        table.push_back(std::move(line));
    }
    return table;
}

struct Ledgers {
    Table pages;
    Table runCounts;
    bool operator==(const Ledgers&) const = default;
};

Ledgers ledgersOf(db::SqliteWriteConnection& connection) {
    return {
        tableOf(connection, "select * from ledger order by domain_key, url", 18),
        tableOf(connection,
                "select id, domain_key, new_count, lost_count, found_count, nofollow_count from runs order by id", 6)};
}

std::string describe(const Table& table) {
    std::string text;
    for (const auto& line : table) {
        for (const auto& value : line) {
            text += value.value_or("NULL") + " | ";
        }
        text += "\n";
    }
    return text;
}

// A row of a checking run, as a run of any kind may report it.
HistoryRow randomRow(std::mt19937_64& random, std::int32_t sequence, const std::string& url) {
    HistoryRow row;
    row.sequence = sequence;
    row.templateId = static_cast<std::int64_t>(random() % 5);
    row.templateText = "http://t" + std::to_string(random() % 5) + ".test/?u=@#$@#$";
    row.url = random() % 25 == 0 ? std::string() : url;  // a template that could not be read names no page
    static const std::vector<std::optional<std::string>> verdicts{"有链接", "nofollow", "仅文字",    "无",
                                                                  "本站",   "无法检查", std::nullopt};
    static const std::vector<std::string> siteReasons{"HTTP 404",
                                                      "HTTP 410",
                                                      "HTTP 500",
                                                      "HTTP 403",
                                                      "connection refused",
                                                      "read timed out",
                                                      "HTTP 404 (redirects: http://b.test/)"};
    static const std::vector<const char*> causes{kCauseTemplate, kCauseProxy, kCauseSetup, kCauseStop};
    // Rows of files from before causes were kept: the reason tells.
    static const std::vector<std::string> oldReasons{"proxy refused", "request cancelled", "all proxies left out",
                                                     "HTTP 410", "connection reset"};
    switch (random() % 4) {
        case 0:
        case 1:
            row.status = "成功";
            row.linkVerdict = verdicts[random() % verdicts.size()];
            if (row.linkVerdict == std::optional<std::string>("无法检查") && random() % 2 == 0) {
                row.checkFailure = "页面过大";
            }
            row.noindex = false;
            break;
        case 2:
            row.status = "失败";
            row.cause = causes[random() % causes.size()];
            row.reason = *row.cause == std::string(kCauseTemplate) ? siteReasons[random() % siteReasons.size()]
                                                                   : "proxy refused";
            break;
        default:
            row.status = "失败";
            row.reason = oldReasons[random() % oldReasons.size()];
            break;
    }
    return row;
}

// Writes `runs` runs of history `h` (its own domains, so its own ledgers) through the writer's own file, each in
// batch, as the writer gathers what came within its flush time; the ids of those written.
std::vector<std::int64_t> writeRuns(HistoryFile& history, int h, std::mt19937_64& random, int runs,
                                    std::chrono::system_clock::time_point& clock) {
    const std::string n = std::to_string(h);
    const std::vector<std::string> domains{"example" + n + ".com", "www.Example" + n + ".com", "other" + n + ".test",
                                           "not a domain", ""};
    std::vector<std::int64_t> ids;
    history.beginBatch();
    for (int r = 0; r < runs; ++r) {
        // Hours to days apart: streaks of silence both shorter and longer than two days.
        clock += std::chrono::hours(1 + static_cast<int>(random() % 40));
        HistoryRun run;
        run.domain = domains[random() % domains.size()];
        run.store = "/srv/db1.mdb";
        run.checkLinks = random() % 6 != 0;
        const auto kind = random() % 3;
        run.kind = kind == 0 ? RunKind::Run : kind == 1 ? RunKind::Recheck : RunKind::Retry;
        const std::int64_t id = history.insertRun(run, utcTimestamp(clock));
        const int rows = static_cast<int>(random() % 9);
        for (int i = 1; i <= rows; ++i) {
            history.insertRow(id, randomRow(random, i, "http://p" + std::to_string(random() % 6) + ".test/" + n));
        }
        if (random() % 5 != 0) {  // otherwise killed: never ended
            const bool stopped = random() % 4 == 0;
            history.endRun(id, {stopped, !stopped && random() % 5 != 0, rows, 0, std::nullopt}, utcTimestamp(clock));
        }
        ids.push_back(id);
    }
    history.commitBatch();
    return ids;
}

// One file holds the histories side by side: each keeps ledgers of its own domains only.
TEST(LedgerPropertyTest, TheLedgerKeptRowByRowIsTheLedgerMadeAgain) {
    testsupport::TempFolder folder;
    const auto file = folder / "history.sqlite";
    BusyPolicy busy(std::chrono::milliseconds(1000));
    HistoryFile history(file, busy);
    // One clock for all: the runs of a domain the histories share ("", which keeps no ledger, and one key of
    // "not a domain") start in the order they are written, as a program's do.
    auto clock = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 56));
    for (int h = 0; h < kHistories; ++h) {
        std::mt19937_64 random(static_cast<std::uint64_t>(h) * 7919 + 17);
        const std::vector<std::int64_t> first =
            writeRuns(history, h, random, 1 + static_cast<int>(random() % 6), clock);
        // Deleted runs make their ledgers again; the runs after them go on from there, row by row.
        std::vector<std::int64_t> deleted;
        for (const std::int64_t id : first) {
            if (random() % 4 == 0) {
                deleted.push_back(id);
            }
        }
        deleteRuns(file, deleted);
        writeRuns(history, h, random, static_cast<int>(random() % 5), clock);
    }

    db::SqliteWriteConnection connection(file, db::SqliteWriteConnection::Missing::Fail,
                                         std::chrono::milliseconds(1000));
    const Ledgers kept = ledgersOf(connection);
    connection.execute("begin immediate");
    rebuildLedger(connection);
    const Ledgers made = ledgersOf(connection);
    connection.execute("rollback");
    EXPECT_GT(kept.pages.size(), static_cast<std::size_t>(kHistories)) << "the histories keep ledgers";
    // The first line that differs names its history by its domain.
    for (std::size_t i = 0; i < std::max(kept.pages.size(), made.pages.size()); ++i) {
        ASSERT_LT(i, kept.pages.size()) << "made, not kept: " << describe({made.pages[i]});
        ASSERT_LT(i, made.pages.size()) << "kept, not made: " << describe({kept.pages[i]});
        ASSERT_EQ(kept.pages[i], made.pages[i])
            << "kept: " << describe({kept.pages[i]}) << "made: " << describe({made.pages[i]});
    }
    for (std::size_t i = 0; i < kept.runCounts.size(); ++i) {
        ASSERT_EQ(kept.runCounts[i], made.runCounts.at(i))
            << "kept: " << describe({kept.runCounts[i]}) << "made: " << describe({made.runCounts[i]});
    }
    EXPECT_EQ(kept, made);
}

}  // namespace
}  // namespace mervosk::history
