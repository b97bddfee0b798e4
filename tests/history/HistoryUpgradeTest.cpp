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

class HistoryUpgradeTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::copy_file(HISTORY_V1_FIXTURE, m_file); }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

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
