// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// A page of `bytes` bytes, one every `gap`: no single wait comes near the wait limit.
Script trickle(int bytes, std::chrono::milliseconds gap) {
    // The head announces exactly `bytes` bytes, and each byte follows its own pause, so the page
    // takes about bytes × gap; for example, 60 × 50 ms is 3 s against a 300 ms row limit, while
    // each single wait stays far under the 5000 ms read timeout.
    Script script;
    script.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n");
    for (int i = 0; i < bytes; ++i) {
        script.pause(gap).send("x");
    }
    return script;
}

struct RowLimitCase {
    const char* name;
    int rowTimeoutMs;
    int bytes;
    std::chrono::milliseconds gap;
    bool redirected;  ///< the page comes after a redirection that itself trickles
    const char* outcome;
};

class RowTimeoutTest : public testing::TestWithParam<RowLimitCase> {};

// /hop answers 302 to /page with a 4-byte body that also trickles. In RedirectionsShareOneLimit,
// hop (4 × 50 ms) and page (4 × 50 ms) each stay under 300 ms, but together they take about 400
// ms, so they fail only if they share one limit.
TEST_P(RowTimeoutTest, TheWholeRequestIsHeldToTheRowLimit) {
    const RowLimitCase& c = GetParam();
    ScriptedServer server;
    server.setReplyFor("/page", trickle(c.bytes, c.gap));
    Script hop;
    hop.send("HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Length: 4\r\n\r\n");
    for (int i = 0; i < 4; ++i) {
        hop.pause(c.gap).send("x");
    }
    server.setReplyFor("/hop", hop);
    HttpClient client;
    client.setReadTimeout(5000);
    client.setMaxRedirects(c.redirected ? 1 : 0);
    client.setRowTimeout(c.rowTimeoutMs);
    const auto started = std::chrono::steady_clock::now();
    // After a redirection the failure names the address it led to as well.
    EXPECT_EQ(attemptGet(client, server.url(c.redirected ? "/hop" : "/page")).substr(0, std::string(c.outcome).size()),
              c.outcome);
    const auto took = std::chrono::steady_clock::now() - started;
    // A timeout may not come before the limit nor more than 1 s after it, and the client must
    // close connection 0 rather than leave it open.
    if (std::string(c.outcome) != "ok") {
        EXPECT_GE(took, std::chrono::milliseconds(c.rowTimeoutMs));
        EXPECT_LT(took, std::chrono::milliseconds(c.rowTimeoutMs) + 1s);
        EXPECT_TRUE(server.waitForClientClose(0, 2s)) << "the connection stays open";
    }
}

// The passing rows take about 200 ms against 3000 ms and about 500 ms with no limit, because a row
// timeout of 0 means off.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowTimeoutTest,
    testing::Values(RowLimitCase{"TrickleOverTheLimit", 300, 60, 50ms, false, "whole request timed out"},
                    RowLimitCase{"TrickleWithinTheLimit", 3000, 10, 20ms, false, "ok"},
                    RowLimitCase{"NoLimitByDefault", 0, 10, 50ms, false, "ok"},
                    RowLimitCase{"RedirectionsShareOneLimit", 300, 4, 50ms, true, "whole request timed out"}),
    [](const testing::TestParamInfo<RowLimitCase>& p) { return std::string(p.param.name); });

TEST(RowTimeout, IsOffUntilSet) {
    HttpClient client;
    EXPECT_EQ(client.rowTimeout(), 0);
    // A negative value is stored as 0, which is the same as off.
    client.setRowTimeout(-5);
    EXPECT_EQ(client.rowTimeout(), 0);
}

}  // namespace
}  // namespace mervosk::http
