// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::FixtureFormat;
using testsupport::JetValue;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::ToolResult;

// The store file and whatever else a run leaves in its folder.
class NothingLost : public testing::TestWithParam<FixtureFormat> {
protected:
    // Writes templates with ids 1 to `templates`, each a loopback address that carries the domain
    // placeholder (for 3: /t1?d=@#$@#$ to /t3?d=@#$@#$). It then keeps the file's bytes and
    // modification time so expectStoreUntouched can compare against them.
    void writeStore(int templates) {
        std::vector<std::pair<JetValue, JetValue>> rows;
        for (int id = 1; id <= templates; ++id) {
            rows.emplace_back(id, server.url("/t" + std::to_string(id) + "?d=@#$@#$"));
        }
        testsupport::writeFixtureDb(GetParam(), db(), {testsupport::templateTable(rows)});
        m_before = testsupport::readFileBytes(db());
        // The time is taken as well as the bytes, so a rewrite of identical bytes by the tool
        // would still show.
        m_modified = std::filesystem::last_write_time(db());
    }
    // Runs the tool with the store's folder as its working directory and XDG_DATA_HOME set to
    // m_data, so the history lands outside the folder whose listing is checked. whileRunning
    // receives the child's pid.
    ToolResult submit(const std::function<void(pid_t)>& whileRunning = {}) {
        return testsupport::runTool(MERVOSK_SUBMIT_PATH, {"--db", db().string(), "d.com"}, m_folder.path(),
                                    whileRunning, {{"XDG_DATA_HOME", m_data.path().string()}});
    }
    // Passes only if all three hold: same bytes, same modification time, and nothing but the store
    // in its folder.
    void expectStoreUntouched() const {
        EXPECT_TRUE(testsupport::readFileBytes(db()) == m_before) << "the bytes of db1.mdb changed";
        EXPECT_EQ(std::filesystem::last_write_time(db()), m_modified);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(".tool-")) {  // the runner's own capture of the tool's output
                names.push_back(name);
            }
        }
        EXPECT_EQ(names, std::vector<std::string>{"db1.mdb"});  // no journal or lock file left behind
    }
    std::filesystem::path db() const { return m_folder / "db1.mdb"; }

    testsupport::TempFolder m_folder;
    testsupport::TempFolder m_data;  // the history's, away from the store's folder
    ScriptedServer server;
    std::string m_before;
    std::filesystem::file_time_type m_modified;
};

TEST_P(NothingLost, AfterCompletedRuns) {
    writeStore(3);
    // A failing answer shows that failed templates leave the store alone too; the run still exits
    // 0.
    server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    // A second run opens the store again and must leave it just as the first run found it.
    for (int run = 0; run < 2; ++run) {
        const ToolResult result = submit();
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    expectStoreUntouched();
}

TEST_P(NothingLost, AfterAnAbandonedRun) {
    writeStore(3);
    // Silence means the server accepts the connection but never answers, so the tool is still
    // inside a request when the signal arrives.
    server.setDefaultReply(Script::silence());
    const ToolResult result = submit([&](pid_t pid) {
        // Waiting for a request makes sure the store has been opened and read before the signal is
        // sent.
        ASSERT_TRUE(server.waitForRequests(1));
        kill(pid, SIGINT);
    });
    // The tool must end by the signal itself, not through an exit code of its own.
    EXPECT_EQ(result.signal, SIGINT);
    expectStoreUntouched();
}

TEST_P(NothingLost, AfterTheProcessIsKilledMidRun) {
    writeStore(3);
    server.setDefaultReply(Script::silence());
    // SIGKILL cannot be caught, so no cleanup runs; the store must already be intact on disk at
    // the moment of the kill.
    const ToolResult killed = submit([&](pid_t pid) {
        ASSERT_TRUE(server.waitForRequests(1));
        kill(pid, SIGKILL);
    });
    EXPECT_EQ(killed.signal, SIGKILL);
    expectStoreUntouched();

    server.setDefaultReply(Script::ok());
    const ToolResult next = submit();  // and the next run reads it as before
    EXPECT_EQ(next.exitCode, 0) << next.err;
    // One line per template: all 3 are read from the store after the killed run.
    EXPECT_EQ(std::count(next.out.begin(), next.out.end(), '\n'), 3);
    expectStoreUntouched();
}

TEST_P(NothingLost, AfterTheProcessIsKilledWhileReadingTheList) {
    // 20000 templates stretch out the reading of the list. The kills come at 0 to 100 ms without
    // waiting for any request, so they land at different points in that reading.
    writeStore(20000);
    for (const auto delay : {0ms, 2ms, 10ms, 30ms, 100ms}) {
        const ToolResult killed = submit([&](pid_t pid) {
            std::this_thread::sleep_for(delay);
            kill(pid, SIGKILL);
        });
        EXPECT_EQ(killed.signal, SIGKILL) << "killed after " << delay.count() << " ms";
    }
    // One check after all five kills: none of them left a change, journal or lock file behind.
    expectStoreUntouched();
}

// Every NothingLost test runs once on an Access store and once on a SQLite store, named by
// formatName.
INSTANTIATE_TEST_SUITE_P(BothFormats, NothingLost, testing::Values(FixtureFormat::Access, FixtureFormat::Sqlite),
                         [](const testing::TestParamInfo<FixtureFormat>& p) {
                             return testsupport::formatName(p.param);
                         });

// Another program changes the SQLite store while a run is under way: the run holds no lock, so the other
// program's writes go through at once (no busy wait allowed), and the run goes on with its snapshot.
TEST(SqliteStoreDuringARun, AnotherProgramWritesWithoutWaitingAndTheRunGoesOn) {
    testsupport::TempFolder folder;
    testsupport::TempFolder data;
    ScriptedServer server;
    const auto db = folder / "db1.mdb";
    testsupport::writeFixtureDb(FixtureFormat::Sqlite, db,
                                {testsupport::templateTable({{1, server.url("/a")}, {2, server.url("/b")}})});
    // The reply to the first request is held for 1000 ms, so the other program writes while the
    // run is still under way.
    server.addReply(Script().pause(1000ms).send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));

    // Stays -1 if an assertion in the callback returns before the write.
    int writeResult = -1;
    const ToolResult result = testsupport::runTool(
        MERVOSK_SUBMIT_PATH, {"--db", db.string(), "d"}, folder.path(),
        [&](pid_t) {
            ASSERT_TRUE(server.waitForRequests(1));
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
            // "begin exclusive" needs the write lock at once. No busy timeout is set on `other`,
            // so a lock held by the tool would make this return SQLITE_BUSY instead of waiting.
            writeResult = sqlite3_exec(other,
                                       "begin exclusive; insert into seo_url values (3, 'http://c/');"
                                       "update seo_url set p_url = 'changed' where id = 1; commit;",
                                       nullptr, nullptr, nullptr);
            sqlite3_close(other);
        },
        {{"XDG_DATA_HOME", data.path().string()}});
    EXPECT_EQ(writeResult, SQLITE_OK);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Neither row 3 nor the changed address of id 1 appears: the run reports only what it read
    // before the write.
    EXPECT_EQ(result.out, "1\t" + server.url("/b") + "\t成功\t\n2\t" + server.url("/a") + "\t成功\t\n");
}

}  // namespace
}  // namespace mervosk::submission
