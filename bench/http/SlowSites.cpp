// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/SlowSites.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include <openssl/ssl.h>

namespace mervosk::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Enough for every connection of the largest run, 512 workers and the idle connections they share.
constexpr int kThreadsAtStart = 1024;

// The page every answer carries: links and text, as a real page of that size would have.
std::string pageOf(std::size_t bytes) {
    // Filler is added while one more copy still leaves 16 bytes spare. If any filler is added, the
    // closing tags keep the page at least 3 bytes under `bytes`; a small `bytes` gives just the
    // opening and closing markup.
    std::string page = "<html><head><title>slow site</title></head><body><p><a href=\"http://bench.example/\">home</a>";
    const std::string filler =
        "<p>Some words about other things, <a href=\"http://other.example/page\">a link elsewhere</a> and more.</p>\n";
    while (page.size() + filler.size() + 16 < bytes) {
        page += filler;
    }
    page += "</body></html>";
    return page;
}

}  // namespace

class SlowSites::Impl {
public:
    Impl(int hosts, std::vector<std::optional<std::chrono::milliseconds>> delays, std::size_t bodyBytes,
         std::optional<Tls> tls)
        : m_delays(std::move(delays)) {
        // A `bodyBytes` of 0 gives the 2-byte body "ok". Content-Length is the real body size,
        // which can be less than `bodyBytes`.
        const std::string body = bodyBytes > 0 ? pageOf(bodyBytes) : std::string("ok");
        m_answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\n\r\n" + body;
        if (tls) {
            // One TLS context, loaded once, is shared by every connection.
            m_context = SSL_CTX_new(TLS_server_method());
            if (m_context == nullptr || SSL_CTX_use_certificate_chain_file(m_context, tls->certificate.c_str()) != 1 ||
                SSL_CTX_use_PrivateKey_file(m_context, tls->key.c_str(), SSL_FILETYPE_PEM) != 1) {
                throw std::runtime_error("the slow sites cannot load their certificate");
            }
        }
        // Each host listens on its own address from addressOf with port 0, so the system picks a
        // port. getsockname reads that port into m_ports at the host's index; on Linux every
        // 127.x.x.x address is loopback.
        for (int host = 0; host < hosts; ++host) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            inet_pton(AF_INET, addressOf(host).c_str(), &address.sin_addr);
            socklen_t size = sizeof address;
            // A large backlog lets a burst of connections queue while the acceptors catch up.
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4096) != 0 ||
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
                throw std::runtime_error("the slow sites cannot listen on " + addressOf(host));
            }
            m_listeners.push_back(fd);
            m_ports.push_back(ntohs(address.sin_port));
        }
        {
            // Started before the run: otherwise the sites would start their threads during the client's first burst
            // of connections, on the same cores, and time the machine rather than the client.
            const std::lock_guard lock(m_mutex);
            // m_servers is guarded by m_mutex, so the lock is held while threads are added; each
            // new thread blocks on it first, then counts itself idle.
            for (int i = 0; i < kThreadsAtStart; ++i) {
                m_servers.emplace_back([this] { serveInTurn(); });
            }
        }
        for (const int fd : m_listeners) {
            // One acceptor thread per listener, started after the serving threads exist to take
            // connections.
            m_acceptors.emplace_back([this, fd] { accept(fd); });
        }
    }

    ~Impl() {
        // Shutting each listener down ends its acceptor's blocked accept4, after which the
        // acceptor sees m_stopping and returns.
        m_stopping = true;
        for (const int fd : m_listeners) {
            ::shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& acceptor : m_acceptors) {
            acceptor.join();
        }
        {
            const std::lock_guard lock(m_mutex);
            for (const int fd : m_open) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
        // Idle threads wake, see m_stopping and leave; busy ones leave once their connection fails
        // or waitFor sees m_stopping.
        m_ready.notify_all();
        for (std::thread& server : m_servers) {
            server.join();
        }
        // Every thread has been joined, so m_open is read here without the lock.
        for (const int fd : m_open) {
            ::close(fd);  // taken in, never served
        }
        for (const int fd : m_listeners) {
            ::close(fd);
        }
        if (m_context != nullptr) {
            SSL_CTX_free(m_context);
        }
    }

    // Returns and clears the time of the first request head seen since the last take; 0 marks
    // none, so the next request after a take sets it again.
    std::optional<Clock::time_point> takeFirstRequest() {
        const Clock::rep at = m_firstRequest.exchange(0);
        return at == 0 ? std::nullopt : std::optional(Clock::time_point(Clock::duration(at)));
    }

    std::vector<std::uint16_t> m_ports;

private:
    void accept(int listener) {
        while (!m_stopping) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // EINTR, ECONNABORTED and EMFILE are retried; any other error, or stopping, ends
                // this acceptor.
                if (m_stopping || (errno != EINTR && errno != ECONNABORTED && errno != EMFILE)) {
                    return;
                }
                continue;
            }
            const std::lock_guard lock(m_mutex);
            // m_open lists each accepted connection until finish, for the shutdown at destruction;
            // m_waiting queues it for a serving thread.
            m_open.push_back(fd);
            m_waiting.push_back(fd);
            // A thread is added only when waiting connections outnumber idle threads, so the pool
            // grows to the peak number of concurrent connections. It never shrinks before
            // destruction.
            if (m_waiting.size() > m_idle) {
                m_servers.emplace_back([this] { serveInTurn(); });
            }
            m_ready.notify_one();
        }
    }

    // A thread serves one connection after another: starting and ending one for each would cost the sites more
    // processor time (and the machine more page-table flushes) than the client they stand for.
    void serveInTurn() {
        for (;;) {
            int fd = -1;
            {
                std::unique_lock lock(m_mutex);
                // m_idle counts threads blocked here; accept reads it to decide whether to add a
                // thread.
                ++m_idle;
                m_ready.wait(lock, [&] { return m_stopping || !m_waiting.empty(); });
                --m_idle;
                // On stopping, a thread leaves even if connections still wait; the destructor
                // closes those.
                if (m_stopping) {
                    return;
                }
                fd = m_waiting.front();
                m_waiting.pop_front();
            }
            serve(fd);
        }
    }

    // Waits `delay` (none: until the client leaves); false when the client left or the sites stop.
    bool waitFor(int fd, std::optional<std::chrono::milliseconds> delay) {
        // No delay means no deadline; poll still wakes every 200 ms so m_stopping is checked.
        const auto until = delay ? Clock::now() + *delay : Clock::time_point::max();
        for (;;) {
            int timeout = 200;
            if (delay) {
                // The time left is rounded up, so e.g. 0.3 ms left waits 1 ms rather than
                // answering early.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
                if (left <= 0) {
                    return true;
                }
                timeout = static_cast<int>(std::min<long long>(left, 200));
            }
            pollfd entry{fd, POLLIN, 0};
            // When the socket is readable, a peek returning 0 (closed) or an error means the
            // client left. Peeking leaves any further request bytes for serve to read.
            if (::poll(&entry, 1, timeout) > 0) {
                char byte = 0;
                if (::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
                    return false;
                }
            }
            if (m_stopping) {
                return false;
            }
        }
    }

    void serve(int fd) {
        SSL* ssl = nullptr;
        // A TLS handshake runs for each connection; if it fails, the connection ends.
        if (m_context != nullptr) {
            ssl = SSL_new(m_context);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                finish(fd, ssl);
                return;
            }
        }
        std::string buffer;
        char chunk[16 * 1024];
        for (;;) {
            std::size_t end = buffer.find("\r\n\r\n");
            // Reads until a complete head is buffered; bytes past it stay for the next request. A
            // closed or failed read ends the connection.
            while (end == std::string::npos) {
                const long got =
                    ssl != nullptr ? SSL_read(ssl, chunk, sizeof chunk) : ::recv(fd, chunk, sizeof chunk, 0);
                if (got <= 0) {
                    finish(fd, ssl);
                    return;
                }
                buffer.append(chunk, static_cast<std::size_t>(got));
                end = buffer.find("\r\n\r\n");
            }
            Clock::rep none = 0;
            // compare_exchange stores the time only while 0 is held, so only the first request
            // across all threads since the last take is recorded.
            m_firstRequest.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
            const std::string head = buffer.substr(0, end);
            buffer.erase(0, end + 4);
            std::optional<std::chrono::milliseconds> delay = std::chrono::milliseconds(0);
            // A target "/t/<n>" picks delay entry n; e.g. "GET /t/7 HTTP/1.1" uses m_delays[7],
            // which may be nullopt, meaning no answer until the client leaves. Any other target,
            // or an index past the end, is answered at once.
            if (const std::size_t at = head.find(" /t/"); at != std::string::npos) {
                const std::size_t index = std::strtoull(head.c_str() + at + 4, nullptr, 10);
                delay = index < m_delays.size() ? m_delays[index] : std::chrono::milliseconds(0);
            }
            // With TLS a decrypted request may wait inside OpenSSL; the socket then shows nothing more.
            if (!waitFor(fd, delay)) {
                finish(fd, ssl);
                return;
            }
            const long sent = ssl != nullptr ? SSL_write(ssl, m_answer.data(), static_cast<int>(m_answer.size()))
                                             : ::send(fd, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            // Anything short of the full answer ends the connection.
            if (sent != static_cast<long>(m_answer.size())) {
                finish(fd, ssl);
                return;
            }
        }
    }

    // Removal from m_open and close both happen under m_mutex, so the destructor's shutdown loop,
    // which holds the same lock, only sees descriptors that are still open.
    void finish(int fd, SSL* ssl) {
        if (ssl != nullptr) {
            SSL_free(ssl);
        }
        const std::lock_guard lock(m_mutex);
        std::erase(m_open, fd);
        ::close(fd);
    }

    // Indexed by the n of "/t/n"; nullopt entries hold the answer until the client leaves.
    std::vector<std::optional<std::chrono::milliseconds>> m_delays;
    std::string m_answer;
    SSL_CTX* m_context = nullptr;
    std::vector<int> m_listeners;
    std::vector<std::thread> m_acceptors;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    // Guarded by m_mutex:
    std::vector<int> m_open;
    std::deque<int> m_waiting;  // accepted, not yet taken by a thread
    std::size_t m_idle = 0;
    std::vector<std::thread> m_servers;
    std::atomic<bool> m_stopping{false};
    // Stores steady_clock ticks since that clock's epoch, so the time fits one atomic integer.
    std::atomic<Clock::rep> m_firstRequest{0};  // 0: none since the last take
};

SlowSites::SlowSites(int hosts, std::vector<std::optional<std::chrono::milliseconds>> delays, std::size_t bodyBytes,
                     std::optional<Tls> tls)
    : m_impl(std::make_unique<Impl>(hosts, std::move(delays), bodyBytes, std::move(tls))) {}

SlowSites::~SlowSites() = default;

std::string SlowSites::addressOf(int host) {
    return "127.0.1." + std::to_string(host + 1);
}

std::uint16_t SlowSites::portOf(int host) const {
    // at() throws std::out_of_range for a host that was not created.
    return m_impl->m_ports.at(static_cast<std::size_t>(host));
}

std::optional<std::chrono::steady_clock::time_point> SlowSites::takeFirstRequest() {
    return m_impl->takeFirstRequest();
}

std::vector<std::optional<std::chrono::milliseconds>> logNormalDelays(std::size_t count,
                                                                      std::chrono::milliseconds median,
                                                                      std::chrono::milliseconds longest,
                                                                      double neverShare, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // σ puts the 99.9th percentile at the longest delay: a long tail, rarely cut.
    const double sigma = std::log(static_cast<double>(longest.count()) / static_cast<double>(median.count())) / 3.09;
    // A log-normal's median is e^μ, so μ = ln(median) puts half the draws below `median`.
    std::lognormal_distribution<double> delay(std::log(static_cast<double>(median.count())), sigma);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::vector<std::optional<std::chrono::milliseconds>> delays;
    delays.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A delay is drawn for every entry, even one then marked never, so with a fixed seed each
        // index draws the same delay whatever `neverShare` is. Each entry has a `neverShare`
        // chance of being nullopt.
        const double drawn = delay(random);
        if (share(random) < neverShare) {
            delays.push_back(std::nullopt);
        } else {
            // Rounded to whole ms and capped at `longest`; e.g. a draw of 2450.6 with a longest
            // delay of 2000 ms gives 2000.
            delays.push_back(std::chrono::milliseconds(
                std::min<long long>(std::llround(drawn), static_cast<long long>(longest.count()))));
        }
    }
    return delays;
}

}  // namespace mervosk::bench
