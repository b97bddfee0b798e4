// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/Cancellation.h"
#include "platform/http/HttpClient.h"
#include "platform/http/RequestCancelled.h"
#include "submission/RobotsCache.h"
#include "submission/SubmitRun.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Script;
using testsupport::ScriptedServer;

// Generous, for a loaded machine: what a row may take past its limit.
constexpr auto kSlack = 1s;
// A robots.txt that answers long after any row's limit here.
constexpr auto kSlowAnswer = 2500ms;

// /blocked is disallowed and /open, like any other path, is allowed.
const std::string kRobotsTxt = "User-agent: *\nDisallow: /blocked\n";

// The Content-Length is computed from the body, so the body can change without the header going
// wrong.
std::string robotsReply() {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kRobotsTxt.size()) + "\r\n\r\n" + kRobotsTxt;
}

// The 2500 ms pause is longer than any row deadline these tests use.
Script slowRobots() {
    return Script().pause(kSlowAnswer).send(robotsReply());
}

// The trailing space in the prefix keeps longer paths that merely begin with /robots.txt from
// being counted.
std::size_t robotsRequests(const ScriptedServer& server) {
    std::size_t count = 0;
    for (const auto& request : server.requests()) {
        count += request.bytes.starts_with("GET /robots.txt ") ? 1 : 0;
    }
    return count;
}

// A negative limit gives a deadline that has already passed.
RobotsCache::Deadline after(std::chrono::milliseconds limit) {
    return Clock::now() + limit;
}

class RobotsWithinTheRow : public testing::Test {
protected:
    // The client's read timeout is 5000 ms, twice the slow answer, so it never fires first; any
    // early end comes from the row's deadline or the stop.
    std::unique_ptr<http::HttpClient> makeClient(std::shared_ptr<const http::Cancellation> stop = nullptr) {
        auto client = std::make_unique<http::HttpClient>();
        client->setReadTimeout(static_cast<int>(std::chrono::milliseconds(2 * kSlowAnswer).count()));
        client->setCancellation(std::move(stop));
        return client;
    }

    ScriptedServer server;
    // One cache per test, shared by every judge call in it, so what one call reads the next one
    // finds.
    RobotsCache robots;
};

TEST_F(RobotsWithinTheRow, AReadPastTheRowsDeadlineLeavesItUnreadAndTheNextRowReadsAgain) {
    // Two replies queued: the first robots.txt request gets the slow one, the next the prompt one.
    server.addReply(slowRobots());
    server.addReply(Script::reply(robotsReply()));
    const auto client = makeClient();
    const Clock::time_point start = Clock::now();
    // The 300 ms deadline ends well before the 2500 ms pause, so the rules stay unread.
    EXPECT_EQ(robots.judge(*client, server.url("/blocked"), after(300ms)), RobotsJudgement::Unread);
    const auto took = Clock::now() - start;
    // Both bounds are checked: the call waits until about its deadline, give or take scheduling,
    // and does not run on until the slow answer arrives.
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 300ms + kSlack);
    // What the row's time cut short says nothing of the host: the next row, with time of its own, reads it.
    EXPECT_EQ(robots.judge(*client, server.url("/blocked"), after(5s)), RobotsJudgement::Disallowed);
    // No deadline at all; /open is judged from the rules already cached, as the count of two
    // requests confirms.
    EXPECT_EQ(robots.judge(*client, server.url("/open"), std::nullopt), RobotsJudgement::Allowed);
    EXPECT_EQ(robotsRequests(server), 2u);
    EXPECT_EQ(robots.reads(), 2);
}

TEST_F(RobotsWithinTheRow, ARowWithNoTimeLeftSendsNothingButTakesWhatIsKnown) {
    server.setReplyFor("/robots.txt", Script::reply(robotsReply()));
    const auto client = makeClient();
    // A deadline already past sends no request and returns Unread.
    EXPECT_EQ(robots.judge(*client, server.url("/blocked"), after(-1ms)), RobotsJudgement::Unread);
    EXPECT_EQ(robotsRequests(server), 0u);
    EXPECT_EQ(robots.judge(*client, server.url("/blocked"), std::nullopt), RobotsJudgement::Disallowed);
    EXPECT_EQ(robots.judge(*client, server.url("/blocked"), after(-1ms)), RobotsJudgement::Disallowed)
        << "a robots.txt already read costs no time";
    EXPECT_EQ(robotsRequests(server), 1u);
}

// judge may change the client's settings for its own read; afterwards the row timeout of 60000 and
// the limit of 2 redirects must be as they were set.
TEST_F(RobotsWithinTheRow, TheClientsOwnRowLimitIsGivenBackAfterTheRead) {
    server.setReplyFor("/robots.txt", Script::reply(robotsReply()));
    const auto client = makeClient();
    client->setRowTimeout(60000);
    client->setMaxRedirects(2);
    EXPECT_EQ(robots.judge(*client, server.url("/blocked"), after(3s)), RobotsJudgement::Disallowed);
    EXPECT_EQ(client->rowTimeout(), 60000);
    EXPECT_EQ(client->maxRedirects(), 2);
}

TEST_F(RobotsWithinTheRow, AWorkerWaitingForAnothersReadGivesUpAtItsOwnDeadline) {
    server.setReplyFor("/robots.txt", slowRobots());
    const auto reader = makeClient();
    const auto waiter = makeClient();
    auto read =
        std::async(std::launch::async, [&] { return robots.judge(*reader, server.url("/blocked"), std::nullopt); });
    // Waiting until the reader's request has arrived makes sure the waiter finds a read already
    // under way.
    ASSERT_TRUE(server.waitForRequests(1));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(robots.judge(*waiter, server.url("/blocked"), after(400ms)), RobotsJudgement::Unread);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 350ms);
    EXPECT_LT(took, 400ms + kSlack);
    // A zero wait that times out shows the reader is still running after the waiter gave up.
    EXPECT_EQ(read.wait_for(0s), std::future_status::timeout) << "the reader is still at it";
    EXPECT_EQ(read.get(), RobotsJudgement::Disallowed);
    EXPECT_EQ(robotsRequests(server), 1u) << "the waiter sent none of its own";
    // Once read, a waiter's row gets the rules.
    EXPECT_EQ(robots.judge(*waiter, server.url("/blocked"), after(400ms)), RobotsJudgement::Disallowed);
}

// A silent server never answers, so only the stop can end the read; reader and waiter share the
// same stop.
TEST_F(RobotsWithinTheRow, AStopEndsTheReadAndTheWaitsForIt) {
    server.setReplyFor("/robots.txt", Script::silence());
    const auto stop = std::make_shared<http::Cancellation>();
    const auto reader = makeClient(stop);
    const auto waiter = makeClient(stop);
    auto read = std::async(std::launch::async,
                           [&] { return robots.judge(*reader, server.url("/blocked"), std::nullopt, stop.get()); });
    ASSERT_TRUE(server.waitForRequests(1));
    auto wait = std::async(std::launch::async,
                           [&] { return robots.judge(*waiter, server.url("/blocked"), std::nullopt, stop.get()); });
    // Gives the waiter time to start waiting on the read before the stop.
    std::this_thread::sleep_for(100ms);
    const Clock::time_point start = Clock::now();
    stop->cancel();
    EXPECT_THROW(read.get(), http::RequestCancelled);
    EXPECT_THROW(wait.get(), http::RequestCancelled);
    // Both ends must come at once, not after any timeout.
    EXPECT_LT(Clock::now() - start, kSlack);
    EXPECT_EQ(robotsRequests(server), 1u) << "no read after the stop";
}

// Only the waiter holds a stop; cancelling it must not touch the reader, which still gets the
// rules.
TEST_F(RobotsWithinTheRow, AStopOfTheWaitersOwnEndsItsWaitWhileTheReadGoesOn) {
    server.setReplyFor("/robots.txt", slowRobots());
    const auto reader = makeClient();
    const auto stop = std::make_shared<http::Cancellation>();
    const auto waiter = makeClient(stop);
    auto read =
        std::async(std::launch::async, [&] { return robots.judge(*reader, server.url("/blocked"), std::nullopt); });
    ASSERT_TRUE(server.waitForRequests(1));
    auto wait = std::async(std::launch::async,
                           [&] { return robots.judge(*waiter, server.url("/blocked"), std::nullopt, stop.get()); });
    std::this_thread::sleep_for(100ms);
    const Clock::time_point start = Clock::now();
    stop->cancel();
    EXPECT_THROW(wait.get(), http::RequestCancelled);
    EXPECT_LT(Clock::now() - start, kSlack);
    EXPECT_EQ(read.get(), RobotsJudgement::Disallowed);
}

// The same through a whole run: the page answers after a while, its robots.txt only after the row's limit.
class RobotsInARun : public testing::Test {
protected:
    // 1500 ms, well under the 2500 ms the robots.txt takes to answer.
    static constexpr int kRowLimitMs = 1500;

    // Each request may take 5000 ms, but a row only 1500; rows are read as soon as SubmitRun
    // returns, so the run is expected to be done by then.
    std::vector<ResultRow> run(int jobs, std::chrono::milliseconds& took) {
        RunSettings settings;
        settings.jobs = jobs;
        settings.timeoutMs = static_cast<int>(std::chrono::milliseconds(2 * kSlowAnswer).count());
        settings.rowTimeoutMs = kRowLimitMs;
        settings.checkLinks = true;
        settings.checkRobots = true;
        // The window's domain is the one the linking page points to, which is what makes the
        // verdict a link.
        auto window = std::make_shared<RecordingWindow>("example.com");
        const Clock::time_point start = Clock::now();
        SubmitRun({std::make_shared<TemplateStore>(m_dir.path() / "db1.mdb"), window, std::make_shared<RunHandle>(),
                   settings});
        took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return window->rows();
    }

    testsupport::TempFolder m_dir;
    ScriptedServer server;
};

TEST_F(RobotsInARun, ARowEndsWithinItsLimitJudgedWithoutTheRobotsTxtItCouldNotRead) {
    const std::string linking = "<html><body><a href=\"http://example.com/\">x</a></body></html>";
    server.setReplyFor("/robots.txt", slowRobots());
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        // Two thirds of the row's time go to the page, so that the read has only the rest.
        for (const std::string page : {"/blocked", "/blocked?2"}) {
            // Each page answers after 1000 ms (2 × 1500 / 3), leaving the row 500 ms for a
            // robots.txt that takes 2500.
            server.setReplyFor(page, Script()
                                         .pause(std::chrono::milliseconds(2 * kRowLimitMs / 3))
                                         .send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(linking.size()) +
                                               "\r\n\r\n" + linking));
        }
        // Rewritten on each pass, so both passes use the same two rows.
        writeTemplateDb(m_dir.path() / "db1.mdb", {server.url("/blocked"), server.url("/blocked?2")});
        std::chrono::milliseconds took{};
        const std::vector<ResultRow> rows = run(jobs, took);
        ASSERT_EQ(rows.size(), 2u);
        for (const ResultRow& row : rows) {
            EXPECT_EQ(row.status, "成功") << row.reason;
            ASSERT_TRUE(row.link.has_value());
            EXPECT_EQ(row.link->kind, LinkVerdict::Kind::Link);
            // The rules say /blocked is disallowed, but they were never read in the row's time, so
            // only the unread flag may show.
            EXPECT_TRUE(row.link->robotsUnread);
            EXPECT_FALSE(row.link->robotsDisallowed) << "not read is not 禁止";
            EXPECT_EQ(shownFlagNames(*row.link), std::vector<std::string_view>{"robots.txt 未读到"});
        }
        // One worker takes the rows in turn, two at once: each row within its own limit.
        const auto limit = std::chrono::milliseconds((jobs == 1 ? 2 : 1) * kRowLimitMs);
        EXPECT_LT(took, limit + kSlack);
    }
}

}  // namespace
}  // namespace mervosk::submission
