// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The writer while another program holds the history's lock, and when another program deletes or replaces it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "submission/history/DamagedFile.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/RunDeletion.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ForeignLock.h"

namespace mervosk::history {
namespace {

using namespace std::chrono_literals;
using Clock = HistoryWriter::Clock;
using testsupport::ForeignLock;

std::int64_t countOf(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const std::int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

class HistoryLockTest : public testing::Test {
protected:
    /// A history file with one earlier run, so that there is a file to lock.
    void SetUp() override {
        HistoryWriter writer(m_file, {}, quickLimits());
        const auto key = writer.beginRun(runFor("before.example"));
        writer.endRun(key, {false, true, 0, 0, std::nullopt});
        writer.flush();
    }
    /// A run of `rows` rows, ended.
    void writeRun(HistoryWriter& writer, int rows) {
        const auto key = writer.beginRun(runFor("locked.example"));
        for (int i = 1; i <= rows; ++i) {
            writer.addRow(key, rowOf(i, "http://t" + std::to_string(i) + ".test/", "成功"));
        }
        writer.endRun(key, {false, true, rows, rows, std::nullopt});
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

struct EndCase {
    const char* name;
    std::chrono::milliseconds hold;      ///< how long the other program holds the lock
    std::chrono::milliseconds patience;  ///< the writer's deadline at its end
    bool kept;                           ///< the run reaches the file
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryLockEndTest : public HistoryLockTest, public testing::WithParamInterface<EndCase> {};

TEST_P(HistoryLockEndTest, TheEndWaitsNoLongerThanItsDeadline) {
    const EndCase& c = GetParam();
    WarningLog log;
    ForeignLock lock(m_file, c.hold);
    const auto start = Clock::now();
    {
        HistoryWriter writer(m_file, log.sink(), quickLimits());
        writeRun(writer, 40);
        writer.finish(Clock::now() + c.patience);
        EXPECT_LT(Clock::now() - start, c.patience + 1s);
    }
    EXPECT_LT(Clock::now() - start, c.patience + 1s) << "the writer's thread outlived its deadline";
    if (c.kept) {
        lock.waitUntilReleased();
    } else {
        lock.release();
    }
    const std::int64_t rows = countOf(m_file, "select count(*) from rows");
    if (c.kept) {
        EXPECT_TRUE(log.warnings().empty()) << log.warnings().at(0);
        EXPECT_EQ(rows, 40);
        EXPECT_EQ(countOf(m_file, "select count(*) from runs where ended_utc is not null"), 2);
    } else {
        ASSERT_EQ(log.warnings().size(), 1u);
        EXPECT_NE(log.warnings()[0].find("一直被其他程序占用"), std::string::npos) << log.warnings()[0];
        EXPECT_NE(log.warnings()[0].find("最后 40 条结果未能写入历史记录"), std::string::npos) << log.warnings()[0];
        EXPECT_EQ(rows, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryLockEndTest,
    testing::Values(EndCase{"BriefLockLosesNothingAndSaysNothing", 700ms, HistoryWriter::kEndPatience, true},
                    EndCase{"LockHeldForMinutesIsGivenUpAtTheRealDeadline", 120s, HistoryWriter::kEndPatience, false},
                    EndCase{"LockHeldPastAShortDeadlineIsGivenUp", 120s, 200ms, false}),
    [](const testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

// While the run goes on, a lock only delays the rows, however long it lasts.
TEST_F(HistoryLockTest, AFlushWithALimitReturnsInTimeAndTheRowsFollowLater) {
    WarningLog log;
    HistoryWriter writer(m_file, log.sink(), quickLimits());
    {
        ForeignLock lock(m_file, 120s);
        writeRun(writer, 10);
        const auto start = Clock::now();
        EXPECT_FALSE(writer.flushFor(100ms));
        EXPECT_LT(Clock::now() - start, 1s);
    }
    writer.flush();
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_EQ(countOf(m_file, "select count(*) from rows"), 10);
}

// Deleted by another program while it goes on: its later rows never become orphans, and nothing else is lost.
TEST_F(HistoryLockTest, RowsOfARunDeletedMeanwhileAreDropped) {
    WarningLog log;
    HistoryWriter writer(m_file, log.sink(), quickLimits());
    const auto doomed = writer.beginRun(runFor("doomed.example"));
    writer.addRow(doomed, rowOf(1, "http://a.test/", "成功"));
    writer.flush();
    ASSERT_TRUE(writer.recordedId(doomed).has_value());
    const std::int64_t ids[] = {*writer.recordedId(doomed)};
    deleteRuns(m_file, ids);

    const auto other = writer.beginRun(runFor("other.example"));
    writer.addRow(doomed, rowOf(2, "http://b.test/", "成功"));
    writer.addRow(other, rowOf(1, "http://c.test/", "成功"));
    writer.endRun(doomed, {false, true, 2, 2, std::nullopt});
    writer.addRow(doomed, rowOf(3, "http://d.test/", "成功"));
    writer.endRun(other, {false, true, 1, 1, std::nullopt});
    writer.flush();
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_EQ(countOf(m_file, "select count(*) from rows where run_id not in (select id from runs)"), 0);
    EXPECT_EQ(countOf(m_file, "select count(*) from runs where domain = 'doomed.example'"), 0);
    ASSERT_TRUE(writer.recordedId(other).has_value());
    EXPECT_EQ(HistoryReader(m_file).rows(*writer.recordedId(other)).size(), 1u);
}

// Another program moved the file aside and made a new one: this writer follows it, and closing its old
// connection leaves the new file's log alone.
TEST_F(HistoryLockTest, AWriterFollowsAFileReplacedUnderIt) {
    WarningLog log;
    auto first = std::make_unique<HistoryWriter>(m_file, log.sink(), quickLimits());
    const auto key = first->beginRun(runFor("first.example"));
    first->addRow(key, rowOf(1, "http://a.test/", "成功"));
    first->flush();

    moveAsideDamaged(m_file, std::chrono::system_clock::now());
    HistoryWriter second(m_file, {}, quickLimits());
    const auto secondKey = second.beginRun(runFor("second.example"));
    second.addRow(secondKey, rowOf(1, "http://b.test/", "成功"));
    second.flush();

    first->addRow(key, rowOf(2, "http://c.test/", "成功"));
    first->endRun(key, {false, true, 2, 2, std::nullopt});
    first->flush();
    first.reset();
    EXPECT_TRUE(log.warnings().empty());
    // The log of the file in use stays where its writer and every reader look for it.
    EXPECT_TRUE(std::filesystem::exists(m_file.string() + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(m_file.string() + "-shm"));

    HistoryReader reader(m_file);
    std::vector<std::string> domains;
    for (const auto& run : reader.runs()) {
        domains.push_back(run.run.domain);
        EXPECT_EQ(reader.rows(run.id).size(), 1u) << run.run.domain;
    }
    std::sort(domains.begin(), domains.end());
    EXPECT_EQ(domains, (std::vector<std::string>{"first.example", "second.example"}));
    EXPECT_TRUE(reader.run(*second.recordedId(secondKey))->unfinished());
}

}  // namespace
}  // namespace mervosk::history
