// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/http/UnacceptingListener.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::UnacceptingListener;

// Outcome text of one attempt and the time it took, measured on the steady clock so wall-clock
// changes cannot skew it.
struct Timed {
    std::string outcome;
    Clock::duration took;
};

Timed timedGet(HttpClient& client, const std::string& url) {
    const auto start = Clock::now();
    std::string outcome = attemptGet(client, url);
    return {outcome, Clock::now() - start};
}

// A 200 ms limit against a server that never answers. The 190 ms floor leaves 10 ms of slack, and
// the 1500 ms ceiling shows the wait does not run far past the limit.
TEST(TimeLimit, SilentServerFailsAfterTheLimit) {
    ScriptedServer server;
    server.addReply(Script::silence());
    HttpClient client;
    client.setReadTimeout(200);
    const Timed result = timedGet(client, server.url("/"));
    EXPECT_EQ(result.outcome, "read timed out");
    EXPECT_GE(result.took, 190ms);
    EXPECT_LT(result.took, 1500ms);
}

// Six one-byte pieces 100 ms apart take about 600 ms in all, twice the 300 ms limit, yet each
// single wait is under it, so the request must succeed. Taking over 590 ms shows the body really
// arrived slowly.
TEST(TimeLimit, AppliesToEachWaitNotToTheWholeResponse) {
    ScriptedServer server;
    Script slow = Script().send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n");
    for (int i = 0; i < 6; ++i) {
        slow.pause(100ms).send("x");
    }
    server.addReply(slow);
    HttpClient client;
    client.setReadTimeout(300);
    const Timed result = timedGet(client, server.url("/"));
    EXPECT_EQ(result.outcome, "ok");
    EXPECT_GT(result.took, 590ms);
}

// The 400 ms pause before the blank line that ends the headers is over the 200 ms limit. A timeout
// is expected even though the status line and the first header arrived in time.
TEST(TimeLimit, CoversEveryHeaderLine) {
    ScriptedServer server;
    server.addReply(Script().send("HTTP/1.1 200 OK\r\n").pause(100ms).send("A: 1\r\n").pause(400ms).send("\r\n"));
    HttpClient client;
    client.setReadTimeout(200);
    EXPECT_EQ(timedGet(client, server.url("/")).outcome, "read timed out");
}

// Each 400 ms pause would break any limit below 400 ms, yet with 0 the request still succeeds.
TEST(TimeLimit, ZeroMeansNoLimit) {
    ScriptedServer server;
    server.addReply(Script().pause(400ms).send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n").pause(400ms).send("ok"));
    HttpClient client;
    client.setReadTimeout(0);
    EXPECT_EQ(timedGet(client, server.url("/")).outcome, "ok");
}

// The same limit bounds connecting: a listener that never accepts gives "connect timed out" after
// about 200 ms.
TEST(TimeLimit, ConnectingFailsAfterTheLimit) {
    UnacceptingListener listener;
    HttpClient client;
    client.setReadTimeout(200);
    const Timed result = timedGet(client, listener.url("/"));
    EXPECT_EQ(result.outcome, "connect timed out");
    EXPECT_GE(result.took, 190ms);
    EXPECT_LT(result.took, 1500ms);
}

// Only the first reply is scripted silent. The second request, made on the same client after the
// timeout, must come back ok.
TEST(TimeLimit, ClientWorksOnAfterATimeout) {
    ScriptedServer server;
    server.addReply(Script::silence());
    HttpClient client;
    client.setReadTimeout(200);
    EXPECT_EQ(timedGet(client, server.url("/1")).outcome, "read timed out");
    EXPECT_EQ(timedGet(client, server.url("/2")).outcome, "ok");
}

TEST(TimeLimit, LimitIsReadBack) {
    HttpClient client;
    // A new client starts at 0, the no-limit value.
    EXPECT_EQ(client.readTimeout(), 0);
    client.setReadTimeout(5000);
    EXPECT_EQ(client.readTimeout(), 5000);
}

// The submission run's own value, once.
TEST(TimeLimit, RealLimitOf5000Milliseconds) {
    ScriptedServer server;
    server.addReply(Script::silence());
    HttpClient client;
    client.setReadTimeout(5000);
    // Bounds here are 50 ms below and 1.5 s above the limit.
    const Timed result = timedGet(client, server.url("/"));
    EXPECT_EQ(result.outcome, "read timed out");
    EXPECT_GE(result.took, 4950ms);
    EXPECT_LT(result.took, 6500ms);
}

}  // namespace
}  // namespace mervosk::http
