// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// Lists the connection index of each recorded request in order. For example, {0, 1} means the
// second request arrived on a second connection.
std::vector<std::size_t> connectionsOf(const ScriptedServer& server) {
    std::vector<std::size_t> out;
    for (const auto& request : server.requests()) {
        out.push_back(request.connection);
    }
    return out;
}

// A 500 ms read timeout makes a silent reply fail fast instead of holding the test.
class ConnectionReuse : public testing::Test {
protected:
    ConnectionReuse() { client.setReadTimeout(500); }
    ScriptedServer server;
    HttpClient client;
};

// Path and query differ but host and port do not, so all three requests travel on connection 0.
TEST_F(ConnectionReuse, SameHostAndPortShareOneConnection) {
    for (const char* path : {"/a", "/b?x=1", "/c"}) {
        EXPECT_EQ(attemptGet(client, server.url(path)), "ok");
    }
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 0, 0}));
}

// Two scripted replies come first, then the default one for the third request. A chunked body
// closed by its zero chunk and a 204 without body both have a known end, so the connection stays
// reusable.
TEST_F(ConnectionReuse, ChunkedAndEmptyBodiesKeepTheConnection) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"));
    server.addReply(Script::reply("HTTP/1.1 204 No Content\r\n\r\n"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    }
    EXPECT_EQ(server.connectionCount(), 1u);
}

// The HEAD reply announces Content-Length 100 but sends no body. Reuse for the GET shows the
// client does not wait for those bytes after a HEAD.
TEST_F(ConnectionReuse, HeadThenGetShareTheConnection) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"));
    EXPECT_EQ(attemptHead(client, server.url("/f")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/f")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
}

// Error statuses still read to their end keep the connection: a 404 with a 4-byte body and a
// chunked 302 with an empty last chunk. The third request on connection 0 proves it.
TEST_F(ConnectionReuse, FailedStatusWithBodyKeepsTheConnection) {
    server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnone"));
    server.addReply(Script::reply("HTTP/1.1 302 Found\r\nLocation: /x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/1")), "HTTP 404");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "redirect to /x");
    EXPECT_EQ(attemptGet(client, server.url("/3")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
}

// Without length or chunking, the body lasts until the server closes. The connection cannot be
// reused, so the second request opens connection 1.
TEST_F(ConnectionReuse, BodyUntilCloseNeedsANewConnection) {
    server.addReply(Script().send("HTTP/1.1 200 OK\r\n\r\nto the end").close());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 1}));
}

// A 500 whose body has no end while the server holds the connection is reported within 400 ms,
// below the 500 ms read timeout. So the client does not read that body; it closes connection 0 and
// connects anew.
TEST_F(ConnectionReuse, FailedUntilCloseResponseIsNotWaitedFor) {
    server.addReply(Script().send("HTTP/1.1 500 Oops\r\n\r\nstill sending").hold());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(attemptGet(client, server.url("/1")), "HTTP 500");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_TRUE(server.waitForClientClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), 2u);
}

// After a read timeout, the client closes connection 0, and the next request opens connection 1.
TEST_F(ConnectionReuse, TimeoutDropsTheConnection) {
    server.addReply(Script::silence());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "read timed out");
    EXPECT_TRUE(server.waitForClientClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 1}));
}

// disconnect() closes the kept connection, so the GET after it arrives on connection 1.
TEST_F(ConnectionReuse, DisconnectMakesTheNextRequestConnectAnew) {
    EXPECT_EQ(attemptHead(client, server.url("/f")), "ok");
    client.disconnect();
    EXPECT_TRUE(server.waitForClientClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/f")), "ok");
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 1}));
}

// Going to the other server and back costs the first server a second connection.
TEST_F(ConnectionReuse, OtherPortGetsItsOwnConnection) {
    ScriptedServer other;
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, other.url("/2")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/3")), "ok");
    EXPECT_EQ(server.connectionCount(), 2u);
    EXPECT_EQ(other.connectionCount(), 1u);
    // Leaving a host closes the kept connection to it.
    EXPECT_TRUE(server.waitForClientClose(0));
}

// A host name spelled differently from the one in server.url gets its own connection, even on the
// same port.
TEST_F(ConnectionReuse, OtherHostOnTheSamePortGetsItsOwnConnection) {
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, "http://localhost:" + std::to_string(server.port()) + "/2"), "ok");
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 1}));
}

// The https URL fails before any bytes are sent. The kept connection to the server survives for
// the third request.
TEST_F(ConnectionReuse, FailedRequestBeforeSendingKeepsTheConnection) {
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, "https://127.0.0.1/"), "https not supported");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
}

// The Connection header of a response decides whether the next request reuses the connection.
struct ConnectionHeaderCase {
    const char* name;
    std::string header;
    // Counts 2 when the client drops the connection after the first reply and 1 when the second
    // request reuses it.
    std::size_t connections;  // after two requests
};

void PrintTo(const ConnectionHeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectionHeader : public testing::TestWithParam<ConnectionHeaderCase> {};

// The same reply serves both requests, with the case's header line placed before Content-Length.
TEST_P(ConnectionHeader, DecidesReuse) {
    ScriptedServer server;
    // The server itself keeps the connection open, so only the client's decision counts.
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\n" + GetParam().header + "Content-Length: 2\r\n\r\nok"));
    HttpClient client;
    client.setReadTimeout(500);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), GetParam().connections);
}

// The cases show the value is matched without regard to case or surrounding spaces. They also show
// that only the exact header name Connection counts.
INSTANTIATE_TEST_SUITE_P(Values, ConnectionHeader,
                         testing::Values(ConnectionHeaderCase{"Close", "Connection: close\r\n", 2},
                                         ConnectionHeaderCase{"CloseInCapitals", "Connection: CLOSE\r\n", 2},
                                         ConnectionHeaderCase{"CloseMixedCase", "Connection: cLoSe\r\n", 2},
                                         ConnectionHeaderCase{"CloseWithSpaces", "Connection:   close   \r\n", 2},
                                         ConnectionHeaderCase{"KeepAlive", "Connection: keep-alive\r\n", 1},
                                         ConnectionHeaderCase{"NoHeader", "", 1},
                                         ConnectionHeaderCase{"OtherHeaderSaysClose", "X-Connection: close\r\n", 1}),
                         [](const testing::TestParamInfo<ConnectionHeaderCase>& row) { return row.param.name; });

// Connection: close is obeyed even when the status is a failure, so the second request needs
// connection 1.
TEST(ConnectionHeader, CloseIsObeyedAfterAFailedStatusToo) {
    ScriptedServer server;
    server.addReply(Script::reply("HTTP/1.1 404 Nope\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"));
    HttpClient client;
    client.setReadTimeout(500);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "HTTP 404");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), 2u);
}

// A kept connection that the server has meanwhile closed is replaced once, unseen by the caller.
class StaleConnection : public testing::Test {
protected:
    StaleConnection() { client.setReadTimeout(500); }
    ScriptedServer server;
    HttpClient client;
};

// The server closes connection 0 after the first reply. The second request is sent again on
// connection 1 and still succeeds, and its bytes show that GET /2 itself was resent.
TEST_F(StaleConnection, ClosedByServerIsReplaced) {
    server.addReply(Script::ok().close());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    ASSERT_TRUE(server.waitForServerClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].connection, 1u);
    EXPECT_EQ(requests[1].bytes.substr(0, 7), "GET /2 ");
}

// The reset comes 20 ms after the reply, so it happens while the connection sits idle and kept.
TEST_F(StaleConnection, ResetByServerIsReplaced) {
    server.addReply(Script::ok().pause(20ms).reset());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    ASSERT_TRUE(server.waitForServerClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 1}));
}

// Three recorded requests {0, 0, 1} show that the second request reached connection 0, got no
// answer, and was sent again on connection 1.
TEST_F(StaleConnection, ClosedWithoutAnswerAfterRequestIsReplaced) {
    server.addReply(Script::ok());
    server.addReply(Script().close());  // the server drops the kept connection on the second request
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(connectionsOf(server), (std::vector<std::size_t>{0, 0, 1}));
}

// The replacement connection also closes without answering. The client reports the error rather
// than opening a third connection, and 200 ms pass with only two.
TEST_F(StaleConnection, IsReplacedOnlyOnce) {
    server.addReply(Script::ok().close());
    server.addReply(Script().close());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    ASSERT_TRUE(server.waitForServerClose(0));
    EXPECT_EQ(attemptGet(client, server.url("/2")), "connection closed before headers");
    EXPECT_FALSE(server.waitForConnections(3, 200ms));
    EXPECT_EQ(server.connectionCount(), 2u);
}

// A connection that was fresh, not kept, and closes at once is not retried.
TEST_F(StaleConnection, NewConnectionClosedAtOnceIsNotRetried) {
    server.addReply(Script().close());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "connection closed before headers");
    EXPECT_FALSE(server.waitForConnections(2, 200ms));
}

// Part of the status line already arrived, so the close counts as a failed response and not as a
// stale connection.
TEST_F(StaleConnection, CloseAfterPartOfTheResponseIsNotRetried) {
    server.addReply(Script::ok());
    server.addReply(Script().send("HTTP/1.1 200 OK\r\n").close());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "connection closed before headers");
    EXPECT_FALSE(server.waitForConnections(2, 200ms));
}

// Silence on a kept connection ends as a timeout and opens no replacement.
TEST_F(StaleConnection, SilenceOnAKeptConnectionIsNotRetried) {
    server.addReply(Script::ok());
    server.addReply(Script::silence());
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "read timed out");
    EXPECT_EQ(server.connectionCount(), 1u);
}

}  // namespace
}  // namespace mervosk::http
