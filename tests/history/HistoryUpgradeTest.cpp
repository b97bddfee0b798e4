// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistorySchema.h"
#include "submission/history/HistoryWriter.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::history {
namespace {

// A file's user_version and the names of a table's columns, read with SQLite itself.
struct FileLook {
    long long version = 0;
    std::vector<std::string> runsColumns;
    std::vector<std::string> rowsColumns;
};

FileLook look(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    FileLook seen;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return seen;
    }
    const auto query = [db](const char* sql, auto&& each) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            each(statement);
        }
        sqlite3_finalize(statement);
    };
    query("pragma user_version", [&](sqlite3_stmt* s) { seen.version = sqlite3_column_int64(s, 0); });
    query("select name from pragma_table_info('runs')", [&](sqlite3_stmt* s) {
        seen.runsColumns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    query("select name from pragma_table_info('rows')", [&](sqlite3_stmt* s) {
        seen.rowsColumns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    sqlite3_close(db);
    return seen;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A copy of a file written by the first version of the history; the checked-in file itself is never opened.
class HistoryUpgradeTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::copy_file(HISTORY_V1_FIXTURE, m_file); }

    void execute(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    long long userVersion() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "pragma user_version", -1, &statement, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const long long version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return version;
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

TEST_F(HistoryUpgradeTest, ReadingAnOlderFileUpgradesItInPlaceWithItsLedger) {
    {
        HistoryReader reader(m_file);
        const std::vector<RecordedRun> runs = reader.runs();
        ASSERT_EQ(runs.size(), 3u);
        for (const RecordedRun& run : runs) {
            EXPECT_EQ(run.run.kind, RunKind::Run);
            EXPECT_EQ(run.rows, 5);
        }
        EXPECT_FALSE(runs[0].newCount.has_value()) << "run 3 did not check";
        EXPECT_EQ(runs[1].newCount, 2);
        EXPECT_EQ(runs[1].lostCount, 0);
        EXPECT_EQ(runs[2].newCount, 2);

        // Each run formed its addresses with the domain as typed: four pages, one ledger.
        const std::vector<LedgerEntry> ledger = reader.ledger("example.com");
        ASSERT_EQ(ledger.size(), 4u);
        EXPECT_EQ(reader.ledger("www.example.com"), ledger);
        for (const LedgerEntry& entry : ledger) {
            EXPECT_EQ(entry.state, LedgerState::New) << entry.url;
            EXPECT_EQ(entry.linkedCount, 1);
            EXPECT_EQ(entry.checkedCount, 1);
        }
        EXPECT_EQ(ledger[0].url.find("linked.html?d=example.com") != std::string::npos, true) << ledger[0].url;
        EXPECT_EQ(ledger[0].verdict, "有链接");
        EXPECT_EQ(ledger[0].firstLinkedUtc, runs[2].startedUtc);
        EXPECT_EQ(reader.ledgerChart("example.com").size(), 2u);
    }
    EXPECT_EQ(userVersion(), kHistorySchemaVersion);
}

TEST_F(HistoryUpgradeTest, AWriterUpgradesTheFileAndKeepsItsLedgerGoing) {
    const std::string page = HistoryReader(m_file).rows(1).front().url;
    EXPECT_EQ(userVersion(), kHistorySchemaVersion);
    {
        HistoryWriter writer(m_file, {}, quickLimits());
        HistoryRun run = runFor("Example.com");
        run.checkLinks = true;
        run.kind = RunKind::Recheck;
        const auto key = writer.beginRun(run);
        HistoryRow row = rowOf(1, "t", "成功", "无");
        row.url = page;
        writer.addRow(key, row);
        writer.endRun(key, {false, true, 1, 1, 0});
    }
    HistoryReader reader(m_file);
    const RecordedRun latest = reader.runs().front();
    EXPECT_EQ(latest.run.kind, RunKind::Recheck);
    EXPECT_EQ(latest.newCount, 0);
    EXPECT_EQ(latest.lostCount, 1);
    const std::vector<LedgerEntry> ledger = reader.ledger("example.com");
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_EQ(ledger[0].url, page);
    EXPECT_EQ(ledger[0].state, LedgerState::Lost);
    EXPECT_EQ(ledger[0].checkedCount, 2);
}

TEST_F(HistoryUpgradeTest, AnOlderFileIsUpgradedInPlaceAndKeepsEveryRun) {
    ASSERT_EQ(userVersion(), 1);
    {
        HistoryReader reader(m_file);
        const auto runs = reader.runs();
        ASSERT_EQ(runs.size(), 3u);
        for (const RecordedRun& run : runs) {
            const auto rows = reader.rows(run.id);
            ASSERT_EQ(rows.size(), 5u);
            for (const HistoryRow& row : rows) {
                EXPECT_EQ(row.cause, row.status == "成功" ? std::nullopt : std::optional<std::string>(kCauseTemplate))
                    << row.reason;
            }
        }
    }
    EXPECT_EQ(userVersion(), kHistorySchemaVersion);

    // The writer goes on in the upgraded file.
    HistoryWriter writer(m_file, {}, quickLimits());
    const auto key = writer.beginRun(runFor("example.com"));
    HistoryRow failed = rowOf(1, "t1", "失败");
    failed.cause = kCauseProxy;
    writer.addRow(key, failed);
    writer.flush();
    HistoryReader reader(m_file);
    EXPECT_EQ(reader.runs().size(), 4u);
    EXPECT_EQ(reader.rows(*writer.recordedId(key)).at(0).cause, std::optional<std::string>(kCauseProxy));
}

struct OldRowCase {
    const char* name;
    const char* status;
    const char* reason;
    std::optional<std::string> cause;
};

void PrintTo(const OldRowCase& c, std::ostream* os) {
    *os << c.name;
}

class OldRowCauseTest : public HistoryUpgradeTest, public testing::WithParamInterface<OldRowCase> {};

// The older version kept only the reason; its words, the program's own, tell whose failure it was.
TEST_P(OldRowCauseTest, IsToldFromItsReason) {
    const OldRowCase& c = GetParam();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "insert into rows (run_id, seq, template_id, template, url, status, reason) "
                                 "values (3, 6, 1, 't', 'http://t/', ?1, ?2)",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(insert, 1, c.status, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, c.reason, -1, SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);

    HistoryReader reader(m_file);
    const auto rows = reader.rows(3);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5].reason, c.reason);
    EXPECT_EQ(rows[5].cause, c.cause);
}

const std::optional<std::string> kTemplate = kCauseTemplate;
const std::optional<std::string> kProxy = kCauseProxy;
const std::optional<std::string> kSetup = kCauseSetup;
const std::optional<std::string> kStop = kCauseStop;

INSTANTIATE_TEST_SUITE_P(
    Reasons, OldRowCauseTest,
    testing::Values(OldRowCase{"Success", "成功", "", std::nullopt},
                    OldRowCase{"SiteStatus", "失败", "HTTP 404", kTemplate},
                    OldRowCase{"SiteRefused", "失败", "connection refused", kTemplate},
                    OldRowCase{"SiteAfterRedirects", "失败", "read timed out (redirects: http://b/)", kTemplate},
                    OldRowCase{"StoreMessage", "失败", "模板已不在模板库中", kTemplate},
                    OldRowCase{"ProxyRefused", "失败", "proxy refused", kProxy},
                    OldRowCase{"ProxyNotFound", "失败", "proxy host not found: no such name", kProxy},
                    OldRowCase{"ProxyConnectStatus", "失败", "proxy: CONNECT answered 403", kProxy},
                    OldRowCase{"ProxyAfterRedirects", "失败", "proxy timed out (redirects: http://b/)", kProxy},
                    OldRowCase{"Socks5Reply", "失败", "SOCKS5: host unreachable", kProxy},
                    OldRowCase{"Socks5HostTooLongIsTheSites", "失败", "SOCKS5: host name too long", kTemplate},
                    OldRowCase{"ProxiesLeftOut", "失败", "all proxies left out", kSetup},
                    OldRowCase{"TrustUnloadable", "失败", "trusted certificates cannot be loaded from /x.pem: bad",
                               kSetup},
                    OldRowCase{"TlsSetup", "失败", "TLS setup failed: out of memory", kSetup},
                    OldRowCase{"Stopped", "失败", "request cancelled", kStop},
                    // Only the program's own words, as it wrote them.
                    OldRowCase{"OtherCase", "失败", "Proxy refused", kTemplate}),
    [](const testing::TestParamInfo<OldRowCase>& p) { return std::string(p.param.name); });

TEST_F(HistoryUpgradeTest, AFileOfFormatOneIsUpgradedInPlaceAndKeepsEveryRun) {
    ASSERT_EQ(look(m_file).version, 1);
    HistoryReader reader(m_file);
    const std::vector<RecordedRun> runs = reader.runs();
    ASSERT_EQ(runs.size(), 3u);
    const FileLook upgraded = look(m_file);
    EXPECT_EQ(upgraded.version, kHistorySchemaVersion);
    EXPECT_TRUE(has(upgraded.runsColumns, "check_robots"));
    EXPECT_TRUE(has(upgraded.rowsColumns, "robots"));
    EXPECT_TRUE(has(upgraded.rowsColumns, "canonical"));
    for (const RecordedRun& run : runs) {
        EXPECT_FALSE(run.run.checkRobots) << run.id;
        EXPECT_EQ(run.rows, 5) << run.id;
    }
    // The first run's rows as version 1 wrote them, the new flags empty.
    const std::vector<HistoryRow> rows = reader.rows(1);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::optional<std::string>> verdicts{"有链接", "nofollow", "仅文字", "无", std::nullopt};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].linkVerdict, verdicts[i]) << i;
        EXPECT_FALSE(rows[i].robots.has_value()) << i;
        EXPECT_FALSE(rows[i].canonical.has_value()) << i;
    }
    EXPECT_EQ(rows[0].noindex, false);
}

TEST_F(HistoryUpgradeTest, AnUpgradedFileTakesTheNewFlagsBesideTheOldRuns) {
    {
        HistoryWriter writer(m_file, {}, quickLimits());
        HistoryRun run = runFor("example.com");
        run.checkLinks = true;
        run.checkRobots = true;
        const auto key = writer.beginRun(run);
        HistoryRow row = rowOf(1, "t1", "成功", std::string("本站"));
        row.noindex = false;
        row.robots = true;
        row.canonical = "http://example.com/elsewhere";
        writer.addRow(key, row);
        writer.endRun(key, {false, true, 1, 1, 0});
        writer.flush();
    }
    // Opening it again changes nothing more.
    HistoryReader reader(m_file);
    EXPECT_EQ(look(m_file).version, kHistorySchemaVersion);
    const std::vector<RecordedRun> runs = reader.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs.front().run.checkRobots);
    const std::vector<HistoryRow> rows = reader.rows(runs.front().id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].linkVerdict, "本站");
    EXPECT_EQ(rows[0].robots, true);
    EXPECT_EQ(rows[0].canonical, "http://example.com/elsewhere");
    EXPECT_EQ(reader.rows(1).size(), 5u);
}

}  // namespace
}  // namespace mervosk::history
