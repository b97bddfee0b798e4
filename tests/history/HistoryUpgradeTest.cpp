// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistorySchema.h"
#include "submission/history/HistoryWriter.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::history {
namespace {

long long userVersion(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "pragma user_version", -1, &s, nullptr);
    const long long version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return version;
}

// A copy of a file the previous format's program wrote: three console runs over five loopback pages, two of them
// checking (typed example.com and www.Example.com), one not.
class HistoryUpgradeTest : public testing::Test {
protected:
    // Each test works on a copy of the fixture in its own temp folder, so the upgrade never
    // touches the fixture itself. Asserting version 1 first makes the later kHistorySchemaVersion
    // checks prove that an upgrade took place.
    void SetUp() override {
        std::filesystem::copy_file(HISTORY_V1_FIXTURE, m_file);
        ASSERT_EQ(userVersion(m_file), 1);
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

// The reader lives in an inner block, so it is closed before the version is read again. The final
// check shows that opening a reader alone upgrades the file.
TEST_F(HistoryUpgradeTest, ReadingAnOlderFileUpgradesItInPlaceWithItsLedger) {
    {
        HistoryReader reader(m_file);
        const std::vector<RecordedRun> runs = reader.runs();
        ASSERT_EQ(runs.size(), 3u);
        for (const RecordedRun& run : runs) {
            EXPECT_EQ(run.run.kind, RunKind::Run);
            EXPECT_EQ(run.rows, 5);
        }
        // Runs come back newest first, so runs[0] is the third run and runs[2] is the first.
        EXPECT_FALSE(runs[0].newCount.has_value()) << "run 3 did not check";
        EXPECT_EQ(runs[1].newCount, 2);
        EXPECT_EQ(runs[1].lostCount, 0);
        EXPECT_EQ(runs[2].newCount, 2);

        // Each run formed its addresses with the domain as typed: four pages, one ledger.
        const std::vector<LedgerEntry> ledger = reader.ledger("example.com");
        // Four distinct pages, even though the three runs typed the domain two different ways.
        ASSERT_EQ(ledger.size(), 4u);
        EXPECT_EQ(reader.ledger("www.example.com"), ledger);
        for (const LedgerEntry& entry : ledger) {
            EXPECT_EQ(entry.state, LedgerState::New) << entry.url;
            EXPECT_EQ(entry.linkedCount, 1);
            EXPECT_EQ(entry.checkedCount, 1);
        }
        EXPECT_EQ(ledger[0].url.find("linked.html?d=example.com") != std::string::npos, true) << ledger[0].url;
        EXPECT_EQ(ledger[0].verdict, "有链接");
        // The link was first seen in the oldest run, runs[2], so its start time is the
        // first-linked time.
        EXPECT_EQ(ledger[0].firstLinkedUtc, runs[2].startedUtc);
        EXPECT_EQ(reader.ledgerChart("example.com").size(), 2u);
    }
    EXPECT_EQ(userVersion(m_file), kHistorySchemaVersion);
}

TEST_F(HistoryUpgradeTest, AWriterUpgradesTheFileAndKeepsItsLedgerGoing) {
    // Opening this reader already upgrades the file, as the next line checks. The first row of run
    // 1 gives a page that is already in the ledger.
    const std::string page = HistoryReader(m_file).rows(1).front().url;
    EXPECT_EQ(userVersion(m_file), kHistorySchemaVersion);
    {
        // The writer is scoped so that its destructor runs before the reader opens the file.
        HistoryWriter writer(m_file, {}, quickLimits());
        // The domain is typed with a capital letter, yet the lookup below under "example.com"
        // still finds this run's page.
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
    // The recheck gives the known page the verdict "无". The page was not new, so one page counts
    // as lost: it turns Lost and its checked count goes from 1 to 2.
    EXPECT_EQ(latest.newCount, 0);
    EXPECT_EQ(latest.lostCount, 1);
    const std::vector<LedgerEntry> ledger = reader.ledger("example.com");
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_EQ(ledger[0].url, page);
    EXPECT_EQ(ledger[0].state, LedgerState::Lost);
    EXPECT_EQ(ledger[0].checkedCount, 2);
}

}  // namespace
}  // namespace mervosk::history
