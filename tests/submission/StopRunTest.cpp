// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/SubmitController.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/http/UnacceptingListener.h"
#include "tests/support/process/OpenFileLimit.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;
using Calls = std::vector<std::string>;

// The longest wait limit: without the stop reaching the requests, every connection would stay for a minute.
constexpr int kLongestLimitMs = 60000;
// Generous, for a loaded machine: the stop itself takes a few milliseconds.
constexpr auto kPromptly = 2s;

// How the run is stopped: stopRun, or FormClose as when the window closes.
enum class Stop { StopRun, FormClose };
// Where the workers are stuck when stopped: waiting for the answer of a server that accepted and
// stays silent, or waiting for a connection that is never accepted.
enum class Wait { ForTheAnswer, ForTheConnection };

struct StopCase {
    const char* name;
    Stop stop;
    int jobs;
    Wait wait;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppedRun : public testing::TestWithParam<StopCase> {
protected:
    // Starts the run on a thread the test can see end.
    SubmitController makeController() {
        // The starter runs the run's body on m_runThread and sets m_runEnded once the body
        // returns, so the test can time the end of the run.
        SubmitController controller(m_store, m_window, [this](std::function<void()> body) {
            m_runThread = std::thread([this, body = std::move(body)] {
                body();
                m_runEnded.set_value();
            });
        });
        // A 60 s limit means only the stop can end the waiting requests within kPromptly.
        controller.setRunSettings(RunSettings{.jobs = GetParam().jobs, .timeoutMs = kLongestLimitMs});
        return controller;
    }

    // Joins the run thread, so the run never outlives the fixture members it uses.
    void TearDown() override {
        if (m_runThread.joinable()) {
            m_runThread.join();
        }
    }

    testsupport::TempFolder m_dir;
    std::shared_ptr<TemplateStore> m_store = std::make_shared<TemplateStore>(m_dir.path() / "db1.mdb");
    std::shared_ptr<RecordingWindow> m_window = std::make_shared<RecordingWindow>("d.com");
    std::thread m_runThread;
    // Set once, when the run's body returns; its future is read once per test.
    std::promise<void> m_runEnded;
};

TEST_P(StoppedRun, ClosesEveryConnectionAtOnceAndReportsNothingMore) {
    const StopCase& c = GetParam();
    // Both ends of every connection live in this process.
    testsupport::raiseOpenFileLimit(static_cast<rlim_t>(4 * c.jobs + 256));
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    testsupport::UnacceptingListener unaccepting;
    std::vector<std::optional<std::string>> templates;
    // Twice as many templates as jobs, so every worker still has work left when stopped, and any
    // request sent after the stop would be seen.
    for (int i = 0; i < 2 * c.jobs; ++i) {
        const std::string target = "/quiet" + std::to_string(i);
        templates.push_back(c.wait == Wait::ForTheAnswer ? silent.url(target) : unaccepting.url(target));
    }
    writeTemplateDb(m_dir.path() / "db1.mdb", templates);
    SubmitController controller = makeController();
    controller.Button1Click();
    const auto jobs = static_cast<std::size_t>(c.jobs);
    if (c.wait == Wait::ForTheAnswer) {
        // Waits until each job has sent its request, so the stop lands while all of them wait for
        // an answer.
        ASSERT_TRUE(silent.waitForRequests(jobs));
    } else {
        // Nothing to see from outside; a stop before the workers wait would end them as well.
        std::this_thread::sleep_for(200ms);
    }
    const auto stopped = std::chrono::steady_clock::now();
    if (c.stop == Stop::StopRun) {
        controller.stopRun();
    } else {
        controller.FormClose();
    }
    // The client must close each connection within 2 s of the stop instead of leaving it to the 60
    // s limit.
    for (std::size_t i = 0; c.wait == Wait::ForTheAnswer && i < jobs; ++i) {
        EXPECT_TRUE(silent.waitForClientClose(i, kPromptly)) << "connection " << i;
    }
    ASSERT_EQ(m_runEnded.get_future().wait_for(kPromptly), std::future_status::ready) << "the run is still going";
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, kPromptly);
    // A request count equal to the job count means no worker sent another request after the stop.
    // With the unaccepting listener, the silent server is never contacted.
    EXPECT_EQ(silent.requests().size(), c.wait == Wait::ForTheAnswer ? jobs : 0u) << "requests after the stop";
    EXPECT_EQ(silent.connectionCount(), c.wait == Wait::ForTheAnswer ? jobs : 0u);
    // stopRun enables submit again and FormClose does not. Neither reports rows, progress or a
    // notice.
    EXPECT_EQ(m_window->calls(), c.stop == Stop::StopRun ? (Calls{"submit off", "submit on"}) : (Calls{"submit off"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedRun,
    testing::Values(StopCase{"StopRunWith16Jobs", Stop::StopRun, 16, Wait::ForTheAnswer},
                    StopCase{"FormCloseWith16Jobs", Stop::FormClose, 16, Wait::ForTheAnswer},
                    StopCase{"StopRunWithOneJob", Stop::StopRun, 1, Wait::ForTheAnswer},
                    StopCase{"StopRunWith512Jobs", Stop::StopRun, 512, Wait::ForTheAnswer},
                    StopCase{"StopRunWith16JobsConnecting", Stop::StopRun, 16, Wait::ForTheConnection},
                    StopCase{"FormCloseWithOneJobConnecting", Stop::FormClose, 1, Wait::ForTheConnection}),
    [](const testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::submission
