// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/LoopbackServer.h"

#include <array>
#include <string>
#include <thread>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace mervosk::bench {
namespace {

using boost::asio::ip::tcp;
using boost::system::error_code;

// Fixed answers whose 13-byte body matches Content-Length; the close form adds the header that
// tells the client the connection will end.
const std::string kKeepAlive = "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nContent-Type: text/html\r\n\r\nHello, world!";
const std::string kClose =
    "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nContent-Type: text/html\r\nConnection: close\r\n\r\nHello, world!";

// State of one connection, kept alive by the shared_ptr that each pending handler captures; once
// no operation holds one, the session is destroyed and its socket closed.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::chrono::milliseconds delay)
        : m_socket(std::move(socket)), m_timer(m_socket.get_executor()), m_delay(delay) {}

    // On any error, including the peer closing, no operation is queued again and the session ends.
    void read() {
        m_socket.async_read_some(boost::asio::buffer(m_buffer),
                                 [self = shared_from_this()](error_code ec, std::size_t n) {
                                     if (ec) {
                                         return;
                                     }
                                     self->m_pending.append(self->m_buffer.data(), n);
                                     self->answer();
                                 });
    }

private:
    // Answers every complete request that has arrived, all at once.
    void answer() {
        bool closing = false;
        // Each head ended by a blank line gets one answer; request bodies are not looked for.
        for (std::size_t end = m_pending.find("\r\n\r\n"); end != std::string::npos; end = m_pending.find("\r\n\r\n")) {
            const std::size_t space = m_pending.find(' ');
            // The target follows the first space of what remains, which is the oldest request;
            // e.g. "GET /close?i=4 HTTP/1.1" matches, "GET /keep?i=4 HTTP/1.1" does not.
            closing = space != std::string::npos && m_pending.compare(space + 1, 6, "/close") == 0;
            m_out.append(closing ? kClose : kKeepAlive);
            m_pending.erase(0, end + 4);
            // Requests after a closing one are left unanswered, since the connection is shut after
            // this batch.
            if (closing) {
                break;
            }
        }
        // No complete request yet, so read more.
        if (m_out.empty()) {
            read();
            return;
        }
        // m_sending holds the bytes until async_write completes, leaving m_out empty for the next
        // batch.
        m_sending.swap(m_out);
        m_out.clear();
        // The delay is applied once per batch, not once per request in it.
        if (m_delay.count() <= 0) {
            send(closing);
            return;
        }
        m_timer.expires_after(m_delay);
        // An error, such as the timer being cancelled, drops the batch and ends the session.
        m_timer.async_wait([self = shared_from_this(), closing](error_code ec) {
            if (!ec) {
                self->send(closing);
            }
        });
    }

    void send(bool closing) {
        boost::asio::async_write(m_socket, boost::asio::buffer(m_sending),
                                 [self = shared_from_this(), closing](error_code ec, std::size_t) {
                                     if (ec) {
                                         return;
                                     }
                                     // Errors from shutdown and close are ignored, since the
                                     // session ends either way.
                                     if (closing) {
                                         error_code ignored;
                                         self->m_socket.shutdown(tcp::socket::shutdown_send, ignored);
                                         self->m_socket.close(ignored);
                                         return;
                                     }
                                     // A new answer or read starts only after the write completes,
                                     // so at most one write is in flight per session.
                                     self->m_sending.clear();
                                     // Requests that came with the last ones wait no longer than they did.
                                     self->answer();
                                 });
    }

    tcp::socket m_socket;
    boost::asio::steady_timer m_timer;
    std::chrono::milliseconds m_delay;
    // Bytes from one read; they collect in m_pending until a complete head has arrived.
    std::array<char, 16 * 1024> m_buffer{};
    std::string m_pending;
    std::string m_out;
    std::string m_sending;
};

}  // namespace

class LoopbackServer::Impl {
public:
    explicit Impl(std::chrono::milliseconds delay)
        : m_delay(delay), m_acceptor(m_io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
        // The first accept is queued before run() starts, so the io_context has work and run()
        // does not return at once.
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    // stop() makes run() return with accepts and sessions still pending; the thread is joined
    // before the members its handlers use are destroyed.
    ~Impl() {
        m_io.stop();
        m_thread.join();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

private:
    void accept() {
        m_acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            // Aborted means the acceptor is going away; not queueing another accept ends the loop.
            if (ec == boost::asio::error::operation_aborted) {
                return;
            }
            if (!ec) {
                // Disabling Nagle's algorithm sends each small answer at once; a failure only sets
                // ec, and the session starts anyway.
                socket.set_option(tcp::no_delay(true), ec);
                std::make_shared<Session>(std::move(socket), m_delay)->read();
            }
            // After any other result, success or error, the next accept is queued.
            accept();
        });
    }

    std::chrono::milliseconds m_delay;
    // A concurrency hint of 1; only m_thread runs handlers, so sessions and the acceptor run one
    // handler at a time.
    boost::asio::io_context m_io{1};
    tcp::acceptor m_acceptor;
    std::thread m_thread;
};

LoopbackServer::LoopbackServer(std::chrono::milliseconds delay) : m_impl(std::make_unique<Impl>(delay)) {}

LoopbackServer::~LoopbackServer() = default;

std::uint16_t LoopbackServer::port() const {
    return m_impl->port();
}

}  // namespace mervosk::bench
