// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/http/Script.h"

namespace mervosk::testsupport {

/// A loopback TCP server for tests that records the exact bytes of every connection and plays scripted
/// replies. It runs on a thread of its own from construction; the destructor closes every connection and
/// joins that thread. All members may be called from any thread.
///
/// Requests are taken to end at the first empty line (CR LF CR LF); a request body is not looked for.
/// Each complete request takes one reply script, in order of arrival over all connections: the next one
/// queued with addReply(), or the default reply when the queue is empty (at first Script::ok("ok")).
/// A connection plays its replies one after another; a request arriving meanwhile waits for its turn.
/// A connection may also get a script of its own that plays as soon as it is accepted (addOnAccept()).
///
///     ScriptedServer server;
///     server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
///     server.addReply(Script().send("HTTP/1.1 200 OK\r\n").pause(300ms).close());
///     client.get(server.url("/a"));             // 404
///     client.get(server.url("/b"));             // closed before headers
///     EXPECT_EQ(server.connectionCount(), 1u);  // the first connection was kept
///     EXPECT_EQ(server.requests()[1].bytes.substr(0, 7), "GET /b ");
class ScriptedServer {
public:
    /// One request as received: the connection (0-based, in order of acceptance) and its exact bytes,
    /// up to and including the empty line.
    struct Request {
        std::size_t connection;
        std::string bytes;
    };

    /// Listens on `address` (keep to 127.0.0.0/8) and an ephemeral port.
    explicit ScriptedServer(const std::string& address = "127.0.0.1");
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::uint16_t port() const;
    /// The listening address, e.g. "127.0.0.1".
    const std::string& address() const;
    /// "http://<address>:<port>" followed by `target`.
    std::string url(std::string_view target = "/") const;

    /// Queues the reply for the next request that has none yet.
    void addReply(Script script);
    /// The reply for requests when the queue is empty.
    void setDefaultReply(Script script);
    /// Every request whose target (the request line's second word) is `target` gets `script`, before
    /// anything queued: for runs whose requests come in no fixed order.
    void setReplyFor(std::string target, Script script);
    /// Queues a script for the next accepted connection, played before any reply on it.
    void addOnAccept(Script script);

    std::size_t connectionCount() const;
    /// The exact bytes received on each connection, in order of acceptance.
    std::vector<std::string> received() const;
    /// Every complete request, in order of arrival.
    std::vector<Request> requests() const;

    /// Wait up to `limit` for the condition; false when it has not come true.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForConnections(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    /// The client has closed (or reset) connection `connection`.
    bool waitForClientClose(std::size_t connection, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    /// A script has closed or reset connection `connection`.
    bool waitForServerClose(std::size_t connection, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::testsupport
