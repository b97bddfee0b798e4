// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/Connection.h"

#include <boost/asio/connect.hpp>

#include "platform/http/ConnectionLost.h"
#include "platform/http/SocketErrors.h"

namespace mervosk::http {

using boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

// Runs the one asynchronous operation that `start` begins on `io` until it completes, or until `limit`
// passes (0: no limit) and `expire` is called to abort it. `start` gets the callback to call on
// completion. Returns whether the limit passed first.
template <class Start, class Expire>
bool runWithin(boost::asio::io_context& io, boost::asio::steady_timer& timer, std::chrono::milliseconds limit,
               Start start, Expire expire) {
    bool finished = false;
    bool timedOut = false;
    io.restart();
    start([&] {
        finished = true;
        timer.cancel();
    });
    if (limit.count() > 0) {
        timer.expires_after(limit);
        timer.async_wait([&](const error_code& result) {
            if (!result && !finished) {
                timedOut = true;
                expire();
            }
        });
    }
    io.run();
    return timedOut;
}

}  // namespace

Connection::Connection(boost::asio::io_context& io) : m_io(io), m_socket(io), m_timer(io) {}

Connection::~Connection() {
    close();
}

void Connection::close() noexcept {
    error_code ignored;
    m_socket.close(ignored);
}

void Connection::open(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit) {
    close();
    tcp::resolver resolver(m_io);
    error_code ec;
    // No AI_ADDRCONFIG: with it glibc may drop loopback addresses on a machine without other interfaces.
    const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, ec);
    if (ec) {
        throw HttpError(resolveFailureReason(ec));
    }

    const bool timedOut = runWithin(
        m_io, m_timer, limit,
        [&](auto done) {
            boost::asio::async_connect(m_socket, endpoints,
                                       [&ec, done](const error_code& result, const tcp::endpoint&) {
                                           ec = result;
                                           done();
                                       });
        },
        [&] { close(); });
    if (timedOut) {
        close();
        throw HttpError("connect timed out");
    }
    if (ec) {
        close();
        throw HttpError(connectFailureReason(ec));
    }
    // Reads first try without waiting; only an empty socket costs a timed wait.
    m_socket.non_blocking(true);
}

void Connection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        error_code ec;
        const std::size_t sent = m_socket.write_some(boost::asio::buffer(bytes.data(), bytes.size()), ec);
        if (ec == boost::asio::error::would_block) {
            // The send buffer is full: wait, without a limit, until the peer has taken some of it.
            runWithin(
                m_io, m_timer, std::chrono::milliseconds(0),
                [&](auto done) {
                    m_socket.async_wait(tcp::socket::wait_write, [&ec, done](const error_code& result) {
                        ec = result;
                        done();
                    });
                },
                [] {});
            if (!ec) {
                continue;
            }
        }
        if (ec) {
            if (isConnectionLost(ec)) {
                throw ConnectionLost("connection lost while sending");
            }
            throw HttpError("send failed: " + ec.message());
        }
        bytes.remove_prefix(sent);
    }
}

bool Connection::hasPendingInput() {
    char byte = 0;
    error_code ec;
    m_socket.read_some(boost::asio::buffer(&byte, 1), ec);
    return ec != boost::asio::error::would_block;
}

std::size_t Connection::receive(char* buffer, std::size_t size, std::chrono::milliseconds limit) {
    error_code ec;
    std::size_t received = m_socket.read_some(boost::asio::buffer(buffer, size), ec);
    if (ec == boost::asio::error::would_block) {
        const bool timedOut = runWithin(
            m_io, m_timer, limit,
            [&](auto done) {
                m_socket.async_read_some(boost::asio::buffer(buffer, size),
                                         [&ec, &received, done](const error_code& result, std::size_t n) {
                                             ec = result;
                                             received = n;
                                             done();
                                         });
            },
            [&] {
                error_code ignored;
                m_socket.cancel(ignored);
            });
        if (timedOut && ec == boost::asio::error::operation_aborted) {
            throw HttpError("read timed out");
        }
    }
    if (ec == boost::asio::error::eof) {
        return 0;
    }
    if (ec) {
        if (isConnectionLost(ec)) {
            throw ConnectionLost(readFailureReason(ec));
        }
        throw HttpError(readFailureReason(ec));
    }
    return received;
}

}  // namespace mervosk::http
