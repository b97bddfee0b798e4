// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/Connection.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/http/ConnectionLost.h"
#include "platform/http/SocketErrors.h"

namespace mervosk::http {

using boost::asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {

error_code lastSystemError() {
    return error_code(errno, boost::system::system_category());
}

// Waits until the socket is ready for `events` or `deadline` passes (none: no limit); false when it passed.
// One poll() per wait: cheaper than a reactor round trip and a timer for a single socket.
bool waitUntil(int fd, short events, const std::optional<Clock::time_point>& deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = *deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                return false;
            }
            // Rounded up, so that the wait never ends just before the limit.
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, timeout);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            throw HttpError("wait failed: " + lastSystemError().message());
        }
    }
}

std::optional<Clock::time_point> deadlineAfter(std::chrono::milliseconds limit) {
    if (limit.count() <= 0) {
        return std::nullopt;
    }
    return Clock::now() + limit;
}

}  // namespace

Connection::Connection(boost::asio::io_context& io) : m_io(io) {}

Connection::~Connection() {
    close();
}

void Connection::close() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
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
    // One limit for trying all of the host's addresses in turn.
    const std::optional<Clock::time_point> deadline = deadlineAfter(limit);
    error_code failure = boost::asio::error::host_not_found;
    for (const auto& entry : endpoints) {
        close();
        const tcp::endpoint endpoint = entry.endpoint();
        // A plain non-blocking descriptor: reads and writes first try without waiting, and no reactor is
        // involved, so only an empty socket costs a (timed) wait.
        m_fd = ::socket(endpoint.protocol().family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_fd < 0) {
            failure = lastSystemError();
            continue;
        }
        const int fd = m_fd;
        if (::connect(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size())) == 0) {
            return;
        }
        if (errno != EINPROGRESS && errno != EINTR) {
            failure = lastSystemError();
            continue;
        }
        if (!waitUntil(fd, POLLOUT, deadline)) {
            close();
            throw HttpError("connect timed out");
        }
        int result = 0;
        socklen_t size = sizeof result;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0) {
            result = errno;
        }
        if (result == 0) {
            return;
        }
        failure = error_code(result, boost::system::system_category());
    }
    close();
    throw HttpError(connectFailureReason(failure));
}

void Connection::send(std::string_view bytes) {
    m_awaitingAnswer = true;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The send buffer is full: wait, without a limit, until the peer has taken some of it.
            waitUntil(m_fd, POLLOUT, std::nullopt);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        const error_code ec = lastSystemError();
        if (isConnectionLost(ec)) {
            throw ConnectionLost("connection lost while sending");
        }
        throw HttpError("send failed: " + ec.message());
    }
}

bool Connection::hasPendingInput() {
    char byte = 0;
    const ssize_t n = ::recv(m_fd, &byte, 1, 0);
    return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

std::size_t Connection::receive(char* buffer, std::size_t size, std::chrono::milliseconds limit) {
    std::optional<Clock::time_point> deadline;
    if (m_awaitingAnswer) {
        // Right after a request the answer is hardly ever there yet: wait first, saving a futile read.
        m_awaitingAnswer = false;
        deadline = deadlineAfter(limit);
        if (!waitUntil(m_fd, POLLIN, deadline)) {
            throw HttpError("read timed out");
        }
    }
    for (;;) {
        const ssize_t received = ::recv(m_fd, buffer, size, 0);
        if (received >= 0) {
            return static_cast<std::size_t>(received);
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!deadline) {
                deadline = deadlineAfter(limit);
            }
            if (!waitUntil(m_fd, POLLIN, deadline)) {
                throw HttpError("read timed out");
            }
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        const error_code ec = lastSystemError();
        if (isConnectionLost(ec)) {
            throw ConnectionLost(readFailureReason(ec));
        }
        throw HttpError(readFailureReason(ec));
    }
}

}  // namespace mervosk::http
