// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/SubmitRun.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

std::size_t threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The workers of a parallel run are started as its rows come, not all before the first.
class WorkerStartTest : public testing::Test {
protected:
    void writeTemplates(std::size_t count, const std::string& prefix) {
        std::vector<std::optional<std::string>> templates;
        for (std::size_t i = 0; i < count; ++i) {
            templates.push_back(server.url(prefix + std::to_string(i)));
        }
        writeTemplateDb(dir.path() / "db1.mdb", templates);
    }
    RunSetup setup(int jobs, int timeoutMs) {
        return RunSetup(store, window, handle, RunSettings{.jobs = jobs, .timeoutMs = timeoutMs});
    }

    testsupport::TempFolder dir;
    ScriptedServer server;
    std::shared_ptr<TemplateStore> store = std::make_shared<TemplateStore>(dir.path() / "db1.mdb");
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>("d.com");
    std::shared_ptr<RunHandle> handle = std::make_shared<RunHandle>();
};

// Sites that never answer keep every worker busy: the run must still reach all its jobs at once, and no more.
TEST_F(WorkerStartTest, EveryJobHasItsRequestUnderWayAtOnce) {
    for (const int jobs : {2, 24}) {
        SCOPED_TRACE(jobs);
        ScriptedServer silent;
        silent.setDefaultReply(Script::silence());
        std::vector<std::optional<std::string>> templates;
        for (int i = 0; i < jobs * 3; ++i) {
            templates.push_back(silent.url("/t" + std::to_string(i)));
        }
        writeTemplateDb(dir.path() / "db1.mdb", templates);
        handle = std::make_shared<RunHandle>();
        window = std::make_shared<RecordingWindow>("d.com");
        // A wait far longer than the test: no worker comes free before the stop.
        std::thread run([&, jobs] { SubmitRun(setup(jobs, 60000)); });
        const bool all = silent.waitForRequests(static_cast<std::size_t>(jobs), 10s);
        std::this_thread::sleep_for(100ms);
        const std::size_t underWay = silent.requests().size();
        handle->abandon();
        run.join();
        EXPECT_TRUE(all) << silent.requests().size() << " requests under way";
        EXPECT_EQ(underWay, static_cast<std::size_t>(jobs));
        EXPECT_TRUE(window->rows().empty());
    }
}

// Three rows at 64 jobs: each row finds at most a worker started for it, never the 61 others.
TEST_F(WorkerStartTest, AShortListStartsNoMoreWorkersThanItHasRows) {
    writeTemplates(3, "/t");
    const std::size_t before = threadsOfThisProcess();
    std::atomic<std::size_t> most{0};
    window->onRow([&](const ResultRow&) {
        const std::size_t now = threadsOfThisProcess();
        most = std::max(most.load(), now);
    });
    SubmitRun(setup(64, 5000));
    ASSERT_EQ(window->rows().size(), 3u);
    for (const ResultRow& row : window->rows()) {
        EXPECT_EQ(row.status, kStatusSuccess) << row.url << ": " << row.reason;
    }
    EXPECT_GT(most.load(), before);
    EXPECT_LE(most.load(), before + 3);
}

// Quick answers, many rows: the run keeps its order whatever number of workers the answers leave busy.
TEST_F(WorkerStartTest, RowsKeepTheirOrderWhileWorkersAreStillStarting) {
    server.setReplyFor("/t0", Script().pause(300ms).send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    writeTemplates(200, "/t");
    SubmitRun(setup(512, 5000));
    const std::vector<ResultRow> rows = window->rows();
    ASSERT_EQ(rows.size(), 200u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].sequence, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(rows[i].url, server.url("/t" + std::to_string(i)));
        EXPECT_EQ(rows[i].status, kStatusSuccess) << rows[i].reason;
    }
    EXPECT_EQ(window->calls().back(), "notice [  全部外链已发布完成    ]");
}

}  // namespace
}  // namespace mervosk::submission
