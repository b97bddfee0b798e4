// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/jobs/DelayedServer.h"

#include <array>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace mervosk::bench {
namespace {

using boost::asio::ip::tcp;
using boost::system::error_code;

// The one reply sent to every request; its Content-Length of 2 matches the body "ok", so the
// client can keep the connection for the next request.
const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/html\r\n\r\nok";

// One accepted connection; each pending handler holds a shared_ptr to it, so it lives while a
// read, wait or write is under way and is freed once a handler returns on an error without
// starting another.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::chrono::milliseconds delay)
        : m_socket(std::move(socket)), m_timer(m_socket.get_executor()), m_delay(delay) {}

    // Appends what arrives to m_pending and hands over to answerWhenComplete, which calls back
    // here while no whole head is there.
    void read() {
        m_socket.async_read_some(boost::asio::buffer(m_buffer),
                                 [self = shared_from_this()](error_code ec, std::size_t n) {
                                     if (ec) {
                                         return;
                                     }
                                     self->m_pending.append(self->m_buffer.data(), n);
                                     self->answerWhenComplete();
                                 });
    }

private:
    // Answers one request head at a time: takes it off m_pending, waits m_delay, writes kAnswer,
    // then looks for the next head before reading more, so two heads that arrive in one read are
    // answered one delay apart, e.g. at 50 ms and 100 ms.
    void answerWhenComplete() {
        const std::size_t end = m_pending.find("\r\n\r\n");
        if (end == std::string::npos) {
            read();
            return;
        }
        // end + 4 removes the head together with its closing "\r\n\r\n".
        m_pending.erase(0, end + 4);
        m_timer.expires_after(m_delay);
        m_timer.async_wait([self = shared_from_this()](error_code ec) {
            if (ec) {
                return;
            }
            boost::asio::async_write(self->m_socket, boost::asio::buffer(kAnswer),
                                     [self](error_code writeError, std::size_t) {
                                         if (!writeError) {
                                             self->answerWhenComplete();
                                         }
                                     });
        });
    }

    tcp::socket m_socket;
    boost::asio::steady_timer m_timer;
    std::chrono::milliseconds m_delay;
    // Heads longer than this arrive over several reads and gather in m_pending.
    std::array<char, 4096> m_buffer{};
    std::string m_pending;
};

}  // namespace

class DelayedServer::Impl {
public:
    explicit Impl(std::chrono::milliseconds delay)
        : m_delay(delay), m_acceptor(m_io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
        // The first accept is queued before run() starts, so the io_context has work and run()
        // does not return at once.
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    // stop() makes run() return even with sessions pending; the join must come before the members
    // go, since the thread still uses m_io.
    ~Impl() {
        m_io.stop();
        m_thread.join();
    }

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

private:
    void accept() {
        m_acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec) {
                return;
            }
            // Turns off Nagle's algorithm so each small answer leaves at once rather than being
            // held back.
            socket.set_option(tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket), m_delay)->read();
            // Queues the next accept; an accept error ends accepting for good.
            accept();
        });
    }

    std::chrono::milliseconds m_delay;
    // Declared before m_acceptor, which is built from it in the constructor's initializer list.
    boost::asio::io_context m_io;
    tcp::acceptor m_acceptor;
    std::thread m_thread;
};

DelayedServer::DelayedServer(std::chrono::milliseconds delay) : m_impl(std::make_unique<Impl>(delay)) {}

DelayedServer::~DelayedServer() = default;

std::uint16_t DelayedServer::port() const {
    return m_impl->port();
}

}  // namespace mervosk::bench
