// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/http/IdleConnection.h"
#include "platform/http/tls/TlsSessions.h"

struct ssl_st;
struct ssl_ctx_st;

namespace mervosk::http {

class Cancellation;
class HostCache;

/// One non-blocking TCP connection, optionally carrying TLS; every wait for it carries its own time limit (zero: no
/// limit), and all of them together the row's deadline when one is set. Names are looked up on a thread of their
/// own (HostLookup), through the host cache when one is given; only the socket is a descriptor. Failures throw
/// HttpError (ConnectionLost when the peer dropped us); once a cancellation given it is raised, every wait, the name
/// lookup's too, throws RequestCancelled at once.
class Connection {
public:
    explicit Connection(boost::asio::io_context& io);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Resolves `host` (no limit but the row's) and connects to it within `limit`, trying each address in turn.
    /// Closes an earlier connection first.
    void open(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit);
    bool isOpen() const { return m_fd >= 0; }
    /// Turns the open connection into TLS: sends `host` as SNI (unless it is an IP address), checks the
    /// server's certificate against `context`'s trusted ones and against `host`; the whole handshake
    /// within `limit`. With TLS sessions set, resumes the one kept under `sessionKey` (TlsSessions::keyOf: the
    /// site's host and port and the route to it) and keeps its new ones there. Throws HttpError with a reason that
    /// says why the certificate was not accepted.
    void startTls(ssl_ctx_st* context, const std::string& host, const std::string& sessionKey,
                  std::chrono::milliseconds limit);
    bool isTls() const { return m_ssl != nullptr; }
    void close() noexcept;
    /// Gives up the open connection, which carries no request, for another connection to carry on with it
    /// (adopt); this one is closed after. Only when isOpen().
    IdleConnection release() noexcept;
    /// Carries on with `idle`, the connection another gave up; closes an earlier connection first.
    void adopt(IdleConnection idle) noexcept;
    /// Every later wait also ends when `cancellation` is raised (null: never); it must outlive its use here.
    void setCancellation(const Cancellation* cancellation) { m_cancellation = cancellation; }
    /// Names are looked up once through `hosts`, shared with other connections; null: each open() asks afresh.
    void setHostCache(std::shared_ptr<HostCache> hosts) { m_hosts = std::move(hosts); }
    /// TLS sessions are resumed from `sessions` and kept there, by the key startTls() is given; null: every
    /// handshake is a full one.
    void setTlsSessions(std::shared_ptr<TlsSessions> sessions) { m_tlsSessions = std::move(sessions); }
    /// The last handshake resumed an earlier session.
    bool resumedTls() const;
    /// Past `deadline` every wait, sending's and the lookup's included, throws HttpError(RowTimedOut), and so does
    /// every receive(); none: only the limits of each wait.
    void setRowDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { m_rowDeadline = deadline; }

    /// Whether anything came in (bytes, the end, an error) while nothing was asked; takes at most one byte.
    /// A kept connection with such input is out of step and must not carry the next request.
    bool hasPendingInput();
    /// Sends all of `bytes`, waiting for the peer as long as it takes; sending has no limit.
    void send(std::string_view bytes);
    /// Waits up to `limit` for incoming bytes and returns how many arrived; 0 when the peer closed.
    std::size_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit);

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    // Waits until the socket is ready for `events` or `deadline` passes (none: no limit); false when it passed.
    bool waitFor(short events, const Deadline& deadline) { return waitOn(m_fd, events, deadline); }
    bool waitOn(int fd, short events, const Deadline& deadline);
    void throwIfRowExpired() const;
    std::vector<boost::asio::ip::address> addressesOf(const std::string& host);
    void throwIfCancelled() const;
    void sendTls(std::string_view bytes);
    std::size_t receiveTls(char* buffer, std::size_t size, std::chrono::milliseconds limit);

    boost::asio::io_context& m_io;
    int m_fd = -1;
    ssl_st* m_ssl = nullptr;
    const Cancellation* m_cancellation = nullptr;
    std::shared_ptr<HostCache> m_hosts;
    std::shared_ptr<TlsSessions> m_tlsSessions;
    TlsSessions::Slot m_tlsSlot;  // tied to m_ssl
    Deadline m_rowDeadline;
    bool m_awaitingAnswer = false;  // a request went out and nothing has been read since
};

}  // namespace mervosk::http
