// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/linkcheck/PageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "bench/linkcheck/PageWriter.h"

namespace mervosk::bench {
namespace {

// Loops until every byte is sent, since send may take only part of the data. MSG_NOSIGNAL makes a
// closed peer return an error instead of raising SIGPIPE. Any error or zero-byte send returns
// false.
bool sendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

class PageServer::Impl {
public:
    // The zeroed address has port 0, so bind picks a free loopback port and getsockname reads it
    // back into m_port. Any failed step throws.
    explicit Impl(std::shared_ptr<const std::vector<std::string>> pages) : m_pages(std::move(pages)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 128) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("page server: cannot listen on 127.0.0.1");
        }
        m_port = ntohs(address.sin_port);
        // The acceptor starts last, after the port is known and the listener is ready.
        m_acceptor = std::thread([this] { acceptAll(); });
    }

    // The order of steps matters. Shutting the listener wakes accept. Joining the acceptor stops
    // new sessions from being added. Shutting each client socket wakes its blocked recv, so every
    // session can then be joined; sessions close their own sockets.
    ~Impl() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        {
            const std::lock_guard lock(m_mutex);
            for (const int socket : m_sockets) {
                ::shutdown(socket, SHUT_RDWR);
            }
        }
        for (std::thread& session : m_sessions) {
            session.join();
        }
    }

    std::uint16_t port() const { return m_port; }
    std::uint64_t requests() const { return m_requests; }
    std::uint64_t robotsReads() const { return m_robotsReads; }

private:
    void acceptAll() {
        while (!m_stopping) {
            // Once the destructor shuts the listener, accept fails and the thread returns.
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0) {
                return;
            }
            // The lock guards m_sockets and m_sessions, which the destructor reads after the
            // acceptor ends.
            const std::lock_guard lock(m_mutex);
            m_sockets.push_back(socket);
            m_sessions.emplace_back([this, socket] {
                serve(socket);
                ::close(socket);
            });
        }
    }

    // Serves many requests on one connection. It buffers bytes until a blank line ends a head,
    // answers it, and keeps any bytes after it for the next request. Request bodies are never
    // read.
    void serve(int socket) {
        std::string pending;
        char buffer[16 * 1024];
        for (;;) {
            const std::size_t end = pending.find("\r\n\r\n");
            if (end == std::string::npos) {
                const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
                if (received <= 0) {
                    return;
                }
                pending.append(buffer, static_cast<std::size_t>(received));
                continue;
            }
            const std::string request = pending.substr(0, end);
            pending.erase(0, end + 4);
            // The target sits between the first two spaces. For example, "GET /page/3?x HTTP/1.1"
            // gives "/page/3?x".
            const std::size_t targetStart = request.find(' ') + 1;
            const std::string target = request.substr(targetStart, request.find(' ', targetStart) - targetStart);
            if (!answer(socket, target)) {
                return;
            }
        }
    }

    bool answer(int socket, const std::string& target) {
        // The counters are atomic because each connection's session runs on its own thread.
        ++m_requests;
        if (target == "/robots.txt") {
            ++m_robotsReads;
            const std::string rules = "User-agent: *\nDisallow: /private/\n";
            return sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(rules.size()) + "\r\n\r\n" + rules);
        }
        // The stream has no Content-Length. The body is generated in 16 KB pieces, and once a send
        // fails, later pieces are skipped.
        if (target.starts_with("/stream/")) {
            const std::uint64_t bytes = std::strtoull(target.c_str() + 8, nullptr, 10);
            if (!sendAll(socket,
                         "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                         "Connection: close\r\n\r\n")) {
                return false;
            }
            PageWriter writer("example.com", 7);
            bool sent = true;
            writer.stream(bytes, 16 * 1024, PageWriter::Mention::Link,
                          [&](std::string_view piece) { sent = sent && sendAll(socket, piece); });
            // Returning false ends serve, and the session then closes the socket, which tells the
            // client the body has ended.
            return false;  // the end of the body is the close
        }
        // strtoull stops at '?', so "/page/12?..." gives 12, answered with body 12 % pages. Any
        // other target gets body 0.
        const std::size_t number = target.starts_with("/page/") ? std::strtoull(target.c_str() + 6, nullptr, 10) : 0;
        const std::string& page = (*m_pages)[number % m_pages->size()];
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(page.size()) + "\r\n\r\n";
        return sendAll(socket, head) && sendAll(socket, page);
    }

    std::shared_ptr<const std::vector<std::string>> m_pages;
    std::atomic<std::uint64_t> m_requests{0};
    std::atomic<std::uint64_t> m_robotsReads{0};
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_sessions;
};

// Wraps the bodies in a shared pointer so both constructors share one Impl path.
PageServer::PageServer(std::vector<std::string> pages)
    : PageServer(std::make_shared<const std::vector<std::string>>(std::move(pages))) {}

PageServer::PageServer(std::shared_ptr<const std::vector<std::string>> pages)
    : m_impl(std::make_unique<Impl>(std::move(pages))) {}

PageServer::~PageServer() = default;

std::uint16_t PageServer::port() const {
    return m_impl->port();
}

std::uint64_t PageServer::requests() const {
    return m_impl->requests();
}

std::uint64_t PageServer::robotsReads() const {
    return m_impl->robotsReads();
}

}  // namespace mervosk::bench
