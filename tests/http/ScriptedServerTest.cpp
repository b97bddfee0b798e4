// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "tests/support/http/ScriptedServer.h"

namespace mervosk::testsupport {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::tcp;

// A bare blocking client, so that the server is checked without the HTTP client under test.
class RawClient {
public:
    // m_io is declared before m_socket, so it exists when the socket is built from it; swapping
    // the fields would hand the socket an unbuilt context.
    explicit RawClient(std::uint16_t port) : m_socket(m_io) {
        m_socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    }
    void send(const std::string& bytes) { boost::asio::write(m_socket, boost::asio::buffer(bytes)); }
    // Everything until the server closes.
    std::string readToEnd() {
        std::string all;
        boost::system::error_code ec;
        // Reads until an error, normally end of file when the server closes; the error is kept in
        // ec and ignored, so whatever arrived is returned.
        boost::asio::read(m_socket, boost::asio::dynamic_buffer(all), ec);
        return all;
    }
    std::string read(std::size_t n) {
        std::string bytes(n, '\0');
        // Blocks until exactly n bytes have come; without an error_code argument, a close before
        // then throws.
        boost::asio::read(m_socket, boost::asio::buffer(bytes));
        return bytes;
    }

private:
    boost::asio::io_context m_io;
    tcp::socket m_socket;
};

TEST(ScriptedServer, RecordsExactBytesPerConnection) {
    ScriptedServer server;
    RawClient first(server.port());
    // Two requests in one write must become two request records, while received() keeps the raw
    // bytes per connection.
    first.send("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\nX: y\r\n\r\n");
    ASSERT_TRUE(server.waitForRequests(2));
    RawClient second(server.port());
    second.send("partial");
    ASSERT_TRUE(server.waitForConnections(2));
    // The result is ignored: the wait only gives the server 100 ms to record a third request from
    // "partial", which never ends its head.
    server.waitForRequests(3, 100ms);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\nX: y\r\n\r\n");
    EXPECT_EQ(received[1], "partial");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].bytes, "GET /b HTTP/1.1\r\nX: y\r\n\r\n");
    // The connection field holds the index of the connection, so both records of the first client
    // report 0.
    EXPECT_EQ(requests[1].connection, 0u);
}

TEST(ScriptedServer, AnswersInOrderThenWithTheDefault) {
    ScriptedServer server;
    server.addReply(Script::reply("one|"));
    server.addReply(Script::reply("two|"));
    server.setDefaultReply(Script::reply("default|"));
    RawClient client(server.port());
    client.send("A\r\n\r\nB\r\n\r\nC\r\n\r\n");
    // Queued replies are used once each, in order, and the default answers every request after
    // that; 16 bytes is exactly "one|" + "two|" + "default|".
    EXPECT_EQ(client.read(16), "one|two|default|");
}

TEST(ScriptedServer, PlaysPiecesPausesAndClose) {
    ScriptedServer server;
    // The script plays in order: "a", a 50 ms pause, "b" three times, then the server closes;
    // readToEnd returns only after that close.
    server.addReply(Script().send("a").pause(50ms).sendRepeated("b", 3).close());
    RawClient client(server.port());
    const auto start = std::chrono::steady_clock::now();
    client.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.readToEnd(), "abbb");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_TRUE(server.waitForServerClose(0));
}

TEST(ScriptedServer, OnAcceptScriptPlaysBeforeAnyRequest) {
    ScriptedServer server;
    server.addOnAccept(Script().send("hello").close());
    RawClient client(server.port());
    // The on-accept script plays as soon as the connection is taken, with no request sent.
    EXPECT_EQ(client.readToEnd(), "hello");
}

TEST(ScriptedServer, HoldStaysSilentButKeepsRecording) {
    ScriptedServer server;
    server.addReply(Script::silence());
    RawClient client(server.port());
    client.send("GET /1 HTTP/1.1\r\n\r\n");
    client.send("GET /2 HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(server.waitForRequests(2));
    // silence sends nothing and never closes, yet both requests are still recorded; the server
    // must not close within 100 ms.
    EXPECT_FALSE(server.waitForServerClose(0, 100ms));
}

TEST(ScriptedServer, SeesTheClientClose) {
    ScriptedServer server;
    {
        RawClient client(server.port());
        ASSERT_TRUE(server.waitForConnections(1));
    }
    EXPECT_TRUE(server.waitForClientClose(0));
}

TEST(ScriptedServer, UrlNamesAddressAndPort) {
    ScriptedServer server;
    EXPECT_EQ(server.url("/x?y"), "http://127.0.0.1:" + std::to_string(server.port()) + "/x?y");
    // A nonzero port shows that the server really bound a port when it was built.
    EXPECT_NE(server.port(), 0);
}

}  // namespace
}  // namespace mervosk::testsupport
