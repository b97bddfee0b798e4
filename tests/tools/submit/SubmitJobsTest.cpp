// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::outputLines;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::ToolResult;

const char* const kNotice = "  全部外链已发布完成    \n";

using SubmitJobsTest = SubmitToolFixture;

// Two hosts, every kind of outcome, answers that take different times: workers finish out of order.
class MixedListTest : public SubmitJobsTest, public testing::WithParamInterface<std::vector<std::string>> {
protected:
    void SetUp() override {
        a.setReplyFor("/ok?d=d.com", Script::ok());
        a.setReplyFor("/late", Script().pause(300ms).send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
        a.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        a.setReplyFor("/moved",
                      Script::reply("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"));
        a.setReplyFor("/cut", Script().send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc").close());
        a.setReplyFor("/silent", Script::silence());
        b.setReplyFor("/b1", Script().pause(150ms).send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
        b.setReplyFor("/b2", Script::reply("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"));
        b.setReplyFor("/b3", Script::ok());
        std::vector<std::optional<std::string>> templates = {
            a.url("/late"),        a.url("/ok?d=@#$@#$"), b.url("/b1"),
            std::nullopt,          a.url("/missing"),     "https://127.0.0.1:1/secure",
            b.url("/b2"),          a.url("/moved"),       a.url("/silent"),
            a.url("/cut"),         b.url("/b3"),          "ftp://127.0.0.1/x",
            a.url("/ok?d=@#$@#$"), b.url("/b1")};
        for (int i = 0; i < 3; ++i) {
            templates.insert(templates.end(), templates.begin(), templates.begin() + 14);
        }
        writeTemplateDb(db(), templates);
    }

    ScriptedServer a;
    ScriptedServer b;
};

TEST_P(MixedListTest, SameRowsInTheSameOrderAsOneJob) {
    // Room enough for the late answer on a loaded machine; the silent one still runs past it.
    std::vector<std::string> common = {"--timeout", "1000"};
    common.insert(common.end(), GetParam().begin(), GetParam().end());
    std::vector<std::string> oneJob = common;
    oneJob.insert(oneJob.end(), {"--jobs", "1", "d.com"});
    const ToolResult expected = submit(oneJob);
    ASSERT_EQ(expected.exitCode, 0);
    ASSERT_EQ(outputLines(expected.out).size(), 56u);
    EXPECT_EQ(expected.err, kNotice);
    for (const char* jobs : {"2", "4", "16", "64", "512"}) {
        std::vector<std::string> parallel = common;
        parallel.insert(parallel.end(), {"--jobs", jobs, "d.com"});
        const ToolResult result = submit(parallel);
        EXPECT_EQ(result.exitCode, 0) << jobs;
        EXPECT_EQ(result.out, expected.out) << "--jobs " << jobs;
        EXPECT_EQ(result.err, kNotice) << jobs;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, MixedListTest,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--json"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& p) {
                             return p.param.empty() ? std::string("Tab") : std::string("Json");
                         });

// Twenty templates on one host, then twenty on another: each worker keeps one connection to each.
TEST_F(SubmitJobsTest, EachWorkerUsesOneConnectionPerHost) {
    ScriptedServer a;
    ScriptedServer b;
    std::vector<std::optional<std::string>> templates;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string url = (i < 20 ? a : b).url("/t" + std::to_string(i));
        templates.push_back(url);
        expected.push_back(std::to_string(i + 1) + "\t" + url + "\t成功\t");
    }
    writeTemplateDb(db(), templates);
    const ToolResult result = submit({"--jobs", "4", "d"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(outputLines(result.out), expected);
    EXPECT_EQ(a.requests().size(), 20u);
    EXPECT_EQ(b.requests().size(), 20u);
    EXPECT_GE(a.connectionCount(), 1u);
    EXPECT_LE(a.connectionCount(), 4u);
    EXPECT_GE(b.connectionCount(), 1u);
    EXPECT_LE(b.connectionCount(), 4u);
}

TEST_F(SubmitJobsTest, ASlowTemplateDoesNotHoldBackTheOthers) {
    ScriptedServer server;
    // Long enough that a slow machine (a sanitizer's build) starts the tool and sends the rest well within it.
    server.setReplyFor("/slow", Script().pause(3000ms).send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    std::vector<std::optional<std::string>> templates = {server.url("/slow")};
    for (int i = 0; i < 8; ++i) {
        templates.push_back(server.url("/f" + std::to_string(i)));
    }
    writeTemplateDb(db(), templates);
    std::atomic<bool> othersWhileSlow{false};
    const ToolResult result = runSubmit({"--db", db().string(), "--jobs", "2", "d"},
                                        [&](pid_t) { othersWhileSlow = server.waitForRequests(9, 2500ms); });
    EXPECT_TRUE(othersWhileSlow) << "the other templates were requested only after the slow one";
    EXPECT_EQ(result.exitCode, 0);
    const auto out = outputLines(result.out);
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], "1\t" + server.url("/slow") + "\t成功\t");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i + 1], std::to_string(i + 2) + "\t" + server.url("/f" + std::to_string(i)) + "\t成功\t");
    }
}

// A page that trickles a byte every 50 ms never meets the wait limit; the row's limit ends it.
TEST_F(SubmitJobsTest, ARowPastItsLimitFailsAndTheNextGoesOn) {
    ScriptedServer server;
    Script trickle;
    trickle.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    for (int i = 0; i < 100; ++i) {
        trickle.pause(50ms).send("x");
    }
    server.setReplyFor("/trickle", trickle);
    writeTemplateDb(db(), {server.url("/trickle"), server.url("/next")});
    const auto started = std::chrono::steady_clock::now();
    const ToolResult result = submit({"--row-timeout", "300", "--jobs", "2", "d"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(outputLines(result.out),
              (std::vector<std::string>{"1\t" + server.url("/trickle") + "\t失败\twhole request timed out",
                                        "2\t" + server.url("/next") + "\t成功\t"}));
}

TEST_F(SubmitJobsTest, InterruptEndsAParallelRunAtOnce) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    writeTemplateDb(db(), {silent.url("/a"), silent.url("/b"), silent.url("/c"), silent.url("/d"), silent.url("/e")});
    std::chrono::steady_clock::time_point signalled;
    const ToolResult result = runSubmit({"--db", db().string(), "--jobs", "4", "d"}, [&](pid_t pid) {
        ASSERT_TRUE(silent.waitForRequests(4));
        signalled = std::chrono::steady_clock::now();
        kill(pid, SIGINT);
    });
    EXPECT_EQ(result.signal, SIGINT);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace mervosk::submission
