// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// A history of format 1 is upgraded before a run's first request, said first; Ctrl-C or a kill during the upgrade
// leaves the old file whole, to be opened (and upgraded) again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistorySchema.h"
#include "tests/support/history/FormatOneHistory.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::ToolResult;

// 1 M rows: 20 runs of 50,000 pages.
constexpr testsupport::FormatOneShape kLarge{20, 50000, true};
// The line the tool prints on stderr when it starts the upgrade. The count in it is the row count
// of kLarge: 20 runs times 50,000 pages gives 1,000,000. runInterrupted polls stderr for this line
// to time its signal.
constexpr const char* kUpgradeLine = "正在升级历史记录（1000000 条）…";

struct FileState {
    long long version = 0;
    std::int64_t rows = 0;
    std::int64_t runs = 0;
    std::string integrity;
};

// Each count comes from its own single-value query. If the open fails, a gtest failure is recorded
// and the zeroed state is returned, so every later count expectation fails as well.
FileState stateOf(const std::filesystem::path& file) {
    FileState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on
        // this path too.
        sqlite3_close(db);
        return state;
    }
    // Returns the first column of the first row as text. A prepare error or an empty result
    // records a failure instead of a value. The statement is finalized on both paths.
    const auto query = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        } else {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        }
        sqlite3_finalize(s);
        return value;
    };
    // integrity_check yields the single row "ok" for an intact file. It runs before the counts, so
    // a torn file shows up as its own failure.
    state.integrity = query("pragma integrity_check");
    state.version = std::stoll(query("pragma user_version"));
    state.rows = std::stoll(query("select count(*) from rows"));
    state.runs = std::stoll(query("select count(*) from runs"));
    sqlite3_close(db);
    return state;
}

class UpgradeFirstTest : public SubmitToolFixture {
protected:
    // Each test starts from a freshly written format 1 history of shape kLarge. The parent folder
    // is created first, so the writer has somewhere to put the file.
    void SetUp() override {
        std::filesystem::create_directories(historyFile().parent_path());
        testsupport::writeFormatOneHistory(historyFile(), kLarge);
    }

    // Reads whatever has reached .tool-stderr in the test folder at this moment. It is called over
    // and over while the child is still running.
    std::string errorsSoFar() const {
        std::ifstream in(m_dir.path() / ".tool-stderr", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A run on a store that is not there: whatever follows the upgrade sends nothing.
    ToolResult runInterrupted(int signal) {
        // The callback gets the child's pid. It polls every 5 ms, for at most 60 s, until the
        // upgrade line appears. It then sends the signal either way, so a line that never shows
        // still ends in a kill, and the assertions then fail.
        return runSubmit({"--db", (m_dir.path() / "missing.sqlite").string(), "example.com"}, [&](pid_t pid) {
            const auto until = std::chrono::steady_clock::now() + 60s;
            while (errorsSoFar().find(kUpgradeLine) == std::string::npos && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(5ms);
            }
            kill(pid, signal);
        });
    }

    // The file as it was, or (a signal that came as the upgrade ended) upgraded whole; either way every row.
    void expectWholeAndOpensAgain() {
        // The raw file is checked first, before anything opens it through the library. Only then
        // does HistoryReader open it.
        const FileState state = stateOf(historyFile());
        EXPECT_EQ(state.integrity, "ok");
        // Version 1 means the interrupted upgrade left the old file. The current version means the
        // upgrade finished before the signal landed. Both must hold every row and run.
        EXPECT_TRUE(state.version == 1 || state.version == history::kHistorySchemaVersion) << state.version;
        EXPECT_EQ(state.rows, testsupport::rowsOf(kLarge));
        EXPECT_EQ(state.runs, kLarge.runs);
        // Opening the reader on a file still at version 1 upgrades it. The version check that
        // follows shows it did.
        history::HistoryReader reader(historyFile());
        EXPECT_EQ(reader.runs().size(), static_cast<std::size_t>(kLarge.runs));
        EXPECT_FALSE(reader.ledger("example.com").empty());
        EXPECT_EQ(stateOf(historyFile()).version, history::kHistorySchemaVersion);
    }
};

// The first run must put the upgrade line at offset 0 of stderr, before any run output. The second
// run must not mention the upgrade at all.
TEST_F(UpgradeFirstTest, IsSaidAndDoneBeforeTheRunAndOnlyOnce) {
    const ToolResult first = submit({"example.com"});
    EXPECT_EQ(first.err.find(kUpgradeLine), 0u) << first.err;
    EXPECT_EQ(stateOf(historyFile()).version, history::kHistorySchemaVersion);
    EXPECT_EQ(stateOf(historyFile()).rows, testsupport::rowsOf(kLarge));
    const ToolResult second = submit({"example.com"});
    // Only the prefix without the row count is searched, so a line with any count would still
    // count as an upgrade.
    EXPECT_EQ(second.err.find("正在升级历史记录"), std::string::npos) << second.err;
}

TEST_F(UpgradeFirstTest, CtrlCLeavesTheOldFileWholeAndNoRunStarted) {
    const ToolResult stopped = runInterrupted(SIGINT);
    // The child must end by SIGINT itself, not by an ordinary exit.
    EXPECT_EQ(stopped.signal, SIGINT);
    EXPECT_NE(stopped.err.find(kUpgradeLine), std::string::npos) << stopped.err;
    const FileState state = stateOf(historyFile());
    // The interruption message is required only when the file is still at version 1. If the
    // upgrade finished before SIGINT arrived, the tool may print something else.
    if (state.version == 1) {
        EXPECT_NE(stopped.err.find("历史记录的升级已中断，文件保持原样，未开始运行"), std::string::npos) << stopped.err;
        // "找不到" would come from the run failing to find missing.sqlite. Its absence shows that no
        // run began.
        EXPECT_EQ(stopped.err.find("找不到"), std::string::npos) << "no run started: " << stopped.err;
    }
    expectWholeAndOpensAgain();
}

TEST_F(UpgradeFirstTest, AKillLeavesTheOldFileWhole) {
    // SIGKILL cannot be caught, so no message is checked, only the file.
    const ToolResult killed = runInterrupted(SIGKILL);
    EXPECT_EQ(killed.signal, SIGKILL);
    expectWholeAndOpensAgain();
}

}  // namespace
}  // namespace mervosk::submission
