// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Script;
using testsupport::ScriptedServer;

// A repeat count so large the stream does not end within the test.
constexpr std::size_t kForever = std::numeric_limits<std::size_t>::max();
const std::string kPiece(64 * 1024, 'x');
// Hex 10000 is 65536, which is `kPiece.size()`, so each `kChunk` is one complete, valid chunk.
const std::string kChunk = "10000\r\n" + kPiece + "\r\n";
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// `text` 1000 times over, so that an endless stream of short pieces goes out in large writes.
std::string thousandTimes(const std::string& text) {
    std::string out;
    for (int i = 0; i < 1000; ++i) {
        out += text;
    }
    return out;
}

// A misbehaving answer to the first request; the second request must get its own answer, "ok".
struct HostileCase {
    const char* name;
    Script reply;
    std::string outcome;
    // 2 in every row: the bad connection is dropped and the second request opens a new one.
    std::size_t connections;  // after both requests
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileServer : public testing::TestWithParam<HostileCase> {};

// The streams never go quiet, so the 1 s read timeout cannot end them; the client must stop
// through its own limits, well under 5 s.
TEST_P(HostileServer, FailsTheRequestAndTheClientGoesOn) {
    ScriptedServer server;
    server.addReply(GetParam().reply);
    HttpClient client;
    client.setReadTimeout(1000);
    const auto start = Clock::now();
    EXPECT_EQ(attemptGet(client, server.url("/1")), GetParam().outcome);
    // Nothing here may take as long as the server likes.
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), GetParam().connections);
}

// Endless error bodies and error trailers end with the status as the failure, while an endless
// success trailer fails as headers too large. In StrayAnswerInTheSameRead the extra 404 arrives in
// the same read as the answer; it is ignored, and the connection is not reused.
INSTANTIATE_TEST_SUITE_P(
    Servers, HostileServer,
    testing::Values(
        HostileCase{"EndlessInterimResponses", Script().sendRepeated("HTTP/1.1 100 Continue\r\n\r\n", kForever),
                    "too many interim responses", 2},
        HostileCase{"EndlessChunkedErrorBody",
                    Script()
                        .send("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n")
                        .sendRepeated(kChunk, kForever),
                    "HTTP 404", 2},
        HostileCase{
            "HugeContentLengthErrorBody",
            Script().send("HTTP/1.1 500 Oops\r\nContent-Length: 99999999999999\r\n\r\n").sendRepeated(kPiece, kForever),
            "HTTP 500", 2},
        HostileCase{"EndlessTinyChunksOfARedirect",
                    Script()
                        .send("HTTP/1.1 302 Found\r\nLocation: /x\r\nTransfer-Encoding: chunked\r\n\r\n")
                        .sendRepeated(thousandTimes("1\r\nx\r\n"), kForever),
                    "redirect to /x", 2},
        HostileCase{"EndlessErrorTrailer",
                    Script()
                        .send("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n")
                        .sendRepeated(thousandTimes("T: t\r\n"), kForever),
                    "HTTP 404", 2},
        HostileCase{"EndlessSuccessTrailer",
                    Script()
                        .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n")
                        .sendRepeated(std::string(1000, 'T') + ": t\r\n", kForever),
                    "headers too large", 2},
        HostileCase{"EndlessHeaderLine", Script().send("HTTP/1.1 200 OK\r\nX: ").sendRepeated(kPiece, kForever),
                    "header line too long", 2},
        HostileCase{"EndlessHeadOfShortLines",
                    Script().send("HTTP/1.1 200 OK\r\n").sendRepeated(thousandTimes("X: y\r\n"), kForever),
                    "headers too large", 2},
        HostileCase{"EndlessHeadOfBareLfLines",
                    Script().send("HTTP/1.1 200 OK\n").sendRepeated(thousandTimes("X\n"), kForever),
                    "headers too large", 2},
        HostileCase{"ResetInTheMiddleOfTheBody",
                    Script().send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789").pause(50ms).reset(),
                    "connection reset", 2},
        HostileCase{"ResetInTheMiddleOfAChunkedBody",
                    Script().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab").pause(50ms).reset(),
                    "connection reset", 2},
        HostileCase{"StrayAnswerInTheSameRead",
                    Script::reply(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") + kNotFound), "ok", 2}),
    [](const testing::TestParamInfo<HostileCase>& row) { return row.param.name; });

// The stray 404 arrives 20 ms after "ok" and waits on the idle kept connection. The client drops
// that connection, so connection 1 carries /2 and /3, and the server sees the client close
// connection 0.
TEST(OutOfStep, StrayAnswerWaitingOnAKeptConnectionIsDropped) {
    ScriptedServer server;
    server.addReply(Script::ok().pause(20ms).send(kNotFound));
    server.addReply(Script::reply(kNotFound));
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    std::this_thread::sleep_for(200ms);  // the stray answer arrives meanwhile
    // Had the stray 404 been taken as its answer, /2 would fail and /3 would get the 404 meant for /2.
    EXPECT_EQ(attemptGet(client, server.url("/2")), "HTTP 404");
    EXPECT_EQ(attemptGet(client, server.url("/3")), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].connection, 1u);
    EXPECT_EQ(requests[2].connection, 1u);
    EXPECT_TRUE(server.waitForClientClose(0));
}

// After a 50 ms quiet gap the kept connection is reused, so there is only one connection.
TEST(OutOfStep, QuietKeptConnectionIsStillReused) {
    ScriptedServer server;
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST(LargeRequest, IsSentUntilDone) {
    ScriptedServer server;
    HttpClient client;
    // The limit is not what is tested here: an instrumented server takes megabytes in slowly.
    client.setReadTimeout(30000);
    // A path of 16 MiB plus the leading slash.
    const std::string path = "/" + std::string(16 * 1024 * 1024, 'p');
    EXPECT_EQ(attemptGet(client, server.url(path)), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // "GET " is 4 bytes and the space after the path is 1, hence `5 + path.size()`.
    EXPECT_EQ(requests[0].bytes.substr(0, 5 + path.size()), "GET " + path + " ");
    EXPECT_EQ(attemptGet(client, server.url("/next")), "ok");
}

TEST(ErrorBody, UnderTheBoundKeepsTheConnection) {
    ScriptedServer server;
    // 1048576 - 1000 = 1047576 bytes. This body is read through and thrown away, and the
    // connection is kept.
    const std::size_t length = 1024 * 1024 - 1000;
    server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
                                  std::string(length, 'n')));
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "HTTP 404");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
}

// Sixteen bytes, each sent after a 150 ms pause, take about 2.4 s against a 300 ms read timeout.
// The timeout therefore bounds each gap, not the whole head.
TEST(SlowHead, OneByteEveryLittleLessThanTheLimitSucceeds) {
    ScriptedServer server;
    Script slow;
    for (const char c : std::string("HTTP/1.1 204\r\n\r\n")) {
        slow.pause(150ms).send(std::string(1, c));
    }
    server.addReply(slow);
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
}

// The real bound for a thrown-away body that never ends: 1 GiB.
TEST(EndlessSuccessfulBody, FailsAsTooLargeAfterOneGibibyte) {
    // One GiB is 16384 of the 64 KiB chunks. After failing, the client closes connection 0, and
    // the next request succeeds on a new connection.
    ScriptedServer server;
    server.addReply(
        Script().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n").sendRepeated(kChunk, kForever));
    HttpClient client;
    client.setReadTimeout(2000);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "response too large");
    EXPECT_TRUE(server.waitForClientClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
}

// Every byte reaches the sink: 100 × 65536 = 6553600.
TEST(EndlessSuccessfulBody, IsNotBoundedWhenTheCallerKeepsItThroughASink) {
    ScriptedServer server;
    const std::size_t pieces = 100;
    server.addReply(
        Script()
            .send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(pieces * kPiece.size()) + "\r\n\r\n")
            .sendRepeated(kPiece, pieces));
    HttpClient client;
    client.setReadTimeout(2000);
    std::size_t received = 0;
    client.get(
        server.url("/"), [&](std::string_view piece) { received += piece.size(); }, [](std::int64_t) {});
    EXPECT_EQ(received, pieces * kPiece.size());
}

}  // namespace
}  // namespace mervosk::http
