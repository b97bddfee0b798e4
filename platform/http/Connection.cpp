// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/Connection.h"

#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/http/Cancellation.h"
#include "platform/http/ConnectionLost.h"
#include "platform/http/HttpError.h"
#include "platform/http/RequestCancelled.h"
#include "platform/http/SocketErrors.h"
#include "platform/http/names/HostCache.h"
#include "platform/http/names/HostLookup.h"
#include "platform/http/names/NameResolver.h"
#include "platform/http/tls/TlsErrorText.h"

namespace mervosk::http {

using boost::asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {

error_code lastSystemError() {
    return error_code(errno, boost::system::system_category());
}

// A wait without a wake-up descriptor (a name lookup's, for one) looks at its cancellation this often.
constexpr int kCancellationPollMs = 20;

std::optional<Clock::time_point> deadlineAfter(std::chrono::milliseconds limit) {
    if (limit.count() <= 0) {
        return std::nullopt;
    }
    return Clock::now() + limit;
}

// OpenSSL writes to the socket with write(), which raises SIGPIPE on a connection the peer has closed and
// would end the whole program. While one of its calls runs, SIGPIPE is held back on this thread, and a
// SIGPIPE it raised is taken away again, so the call just fails.
class PipeSignalGuard {
public:
    PipeSignalGuard() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~PipeSignalGuard() {
        if (!m_wasPending) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec none{0, 0};
                sigtimedwait(&m_pipe, nullptr, &none);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    PipeSignalGuard(const PipeSignalGuard&) = delete;
    PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

// Why the server's certificate was refused.
Failure certificateFailure(long code) {
    switch (code) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return {.kind = FailureKind::CertificateExpired};
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return {.kind = FailureKind::CertificateNotYetValid};
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return {.kind = FailureKind::CertificateOtherHost};
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return {.kind = FailureKind::CertificateIssuerUnknown};
        case X509_V_ERR_CERT_REVOKED:
            return {.kind = FailureKind::CertificateRevoked};
        default:
            return {.kind = FailureKind::CertificateOther, .detail = X509_verify_cert_error_string(code)};
    }
}

bool isIpAddress(const std::string& host) {
    error_code ec;
    boost::asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

Connection::Connection(boost::asio::io_context& io) : m_io(io) {}

// One poll() per wait, the socket beside the cancellation's descriptor: cheaper than a reactor round trip and a
// timer for a single socket.
bool Connection::waitOn(int fd, short events, const Deadline& deadline) {
    const int wake = m_cancellation != nullptr ? m_cancellation->wakeDescriptor() : -1;
    // The row's deadline, when it comes first, ends the wait as the whole request's failure.
    const bool rowFirst = m_rowDeadline && (!deadline || *m_rowDeadline <= *deadline);
    const Deadline until = rowFirst ? m_rowDeadline : deadline;
    for (;;) {
        throwIfCancelled();
        int timeout = -1;
        if (until) {
            const auto left = *until - Clock::now();
            if (left <= Clock::duration::zero()) {
                if (rowFirst) {
                    throw HttpError(FailureKind::RowTimedOut);
                }
                return false;
            }
            // Rounded up, so that the wait never ends just before the limit.
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        if (m_cancellation != nullptr && wake < 0 && (timeout < 0 || timeout > kCancellationPollMs)) {
            timeout = kCancellationPollMs;
        }
        pollfd entries[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(entries, static_cast<nfds_t>(wake >= 0 ? 2 : 1), timeout);
        if (ready > 0) {
            if (entries[1].revents != 0) {
                throw RequestCancelled();
            }
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            throw HttpError({.kind = FailureKind::WaitFailed, .detail = lastSystemError().message()});
        }
    }
}

void Connection::throwIfRowExpired() const {
    if (m_rowDeadline && Clock::now() >= *m_rowDeadline) {
        throw HttpError(FailureKind::RowTimedOut);
    }
}

void Connection::throwIfCancelled() const {
    if (m_cancellation != nullptr && m_cancellation->isCancelled()) {
        throw RequestCancelled();
    }
}

Connection::~Connection() {
    close();
}

void Connection::close() noexcept {
    closeConnection(m_fd, m_ssl);
}

IdleConnection Connection::release() noexcept {
    if (m_ssl != nullptr) {
        TlsSessions::retie(m_ssl, nullptr);  // the slot stays here
    }
    return IdleConnection(std::exchange(m_fd, -1), std::exchange(m_ssl, nullptr), m_tlsSlot);
}

void Connection::adopt(IdleConnection idle) noexcept {
    close();
    m_fd = idle.fd();
    m_ssl = idle.ssl();
    idle.handOver();
    if (m_ssl != nullptr) {
        m_tlsSlot = idle.slot();
        TlsSessions::retie(m_ssl, &m_tlsSlot);
    }
}

std::vector<boost::asio::ip::address> Connection::addressesOf(const std::string& host) {
    const std::shared_ptr<HostLookup> lookup =
        m_hosts ? m_hosts->lookUp(host) : HostLookup::start(systemResolver(), host);
    // The lookup cannot be interrupted, but it can be left behind: a stop or the row's limit ends this wait only.
    // It has no descriptor to poll beside the cancellation's, so the wait looks at the stop now and then.
    for (;;) {
        throwIfCancelled();
        Clock::time_point until = Clock::now() + std::chrono::milliseconds(kCancellationPollMs);
        if (m_rowDeadline && *m_rowDeadline < until) {
            until = *m_rowDeadline;
        }
        if (lookup->waitUntil(until)) {
            return lookup->addresses();
        }
        throwIfRowExpired();
    }
}

void Connection::open(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit) {
    close();
    throwIfCancelled();
    const std::vector<boost::asio::ip::address> addresses = addressesOf(host);
    throwIfCancelled();
    // One limit for trying all of the host's addresses in turn.
    const std::optional<Clock::time_point> deadline = deadlineAfter(limit);
    error_code failure = boost::asio::error::host_not_found;
    for (const auto& address : addresses) {
        close();
        const tcp::endpoint endpoint(address, port);
        // A plain non-blocking descriptor: reads and writes first try without waiting, and no reactor is
        // involved, so only an empty socket costs a (timed) wait.
        m_fd = ::socket(endpoint.protocol().family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_fd < 0) {
            failure = lastSystemError();
            if (isOutOfDescriptors(failure)) {
                // Another address would need a descriptor just the same.
                break;
            }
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
        if (!waitFor(POLLOUT, deadline)) {
            close();
            throw HttpError(FailureKind::ConnectTimedOut);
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
    throw HttpError(connectFailure(failure));
}

void Connection::startTls(ssl_ctx_st* context, const std::string& host, const std::string& sessionKey,
                          std::chrono::milliseconds limit) {
    const PipeSignalGuard guard;
    ERR_clear_error();
    m_ssl = SSL_new(context);
    if (m_ssl == nullptr || SSL_set_fd(m_ssl, m_fd) != 1) {
        close();
        throw HttpError({.kind = FailureKind::TlsSetup, .detail = tlsErrorText()});
    }
    const bool ip = isIpAddress(host);
    X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    const int named = ip ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str())
                         : X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    // SNI carries names only, never an address.
    if (named != 1 || (!ip && SSL_set_tlsext_host_name(m_ssl, host.c_str()) != 1)) {
        close();
        throw HttpError({.kind = FailureKind::TlsSetup, .detail = tlsErrorText()});
    }
    SSL_set_verify(m_ssl, SSL_VERIFY_PEER, nullptr);
    if (m_tlsSessions) {
        m_tlsSlot = {m_tlsSessions.get(), sessionKey};
        TlsSessions::attach(m_ssl, m_tlsSlot);
    }
    const std::optional<Clock::time_point> deadline = deadlineAfter(limit);
    for (;;) {
        const int result = SSL_connect(m_ssl);
        if (result == 1) {
            return;
        }
        const int error = SSL_get_error(m_ssl, result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            if (!waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
                close();
                throw HttpError(FailureKind::TlsHandshakeTimedOut);
            }
            continue;
        }
        if (error == SSL_ERROR_SYSCALL && errno == EINTR) {
            continue;
        }
        const long verified = SSL_get_verify_result(m_ssl);
        const Failure failure = verified != X509_V_OK
                                    ? certificateFailure(verified)
                                    : Failure{.kind = FailureKind::TlsHandshake, .detail = tlsErrorText()};
        ERR_clear_error();
        close();
        throw HttpError(failure);
    }
}

bool Connection::resumedTls() const {
    return m_ssl != nullptr && SSL_session_reused(m_ssl) == 1;
}

void Connection::send(std::string_view bytes) {
    m_awaitingAnswer = true;
    if (m_ssl != nullptr) {
        sendTls(bytes);
        return;
    }
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The send buffer is full: wait, without a limit, until the peer has taken some of it.
            waitFor(POLLOUT, std::nullopt);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        const error_code ec = lastSystemError();
        if (isConnectionLost(ec)) {
            throw ConnectionLost(FailureKind::SendLost);
        }
        throw HttpError({.kind = FailureKind::SendFailed, .detail = ec.message()});
    }
}

void Connection::sendTls(std::string_view bytes) {
    const PipeSignalGuard guard;
    ERR_clear_error();
    while (!bytes.empty()) {
        std::size_t sent = 0;
        const int result = SSL_write_ex(m_ssl, bytes.data(), bytes.size(), &sent);
        if (result == 1) {
            bytes.remove_prefix(sent);
            continue;
        }
        const int error = SSL_get_error(m_ssl, result);
        if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
            waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, std::nullopt);
            continue;
        }
        if (error == SSL_ERROR_SYSCALL && errno == EINTR) {
            continue;
        }
        ERR_clear_error();
        throw ConnectionLost(FailureKind::SendLost);
    }
}

std::size_t Connection::receiveTls(char* buffer, std::size_t size, std::chrono::milliseconds limit) {
    const PipeSignalGuard guard;
    ERR_clear_error();
    std::optional<Clock::time_point> deadline;
    if (m_awaitingAnswer) {
        // As for plain reads: right after a request wait first, unless a record is already decrypted.
        m_awaitingAnswer = false;
        if (SSL_pending(m_ssl) == 0) {
            deadline = deadlineAfter(limit);
            if (!waitFor(POLLIN, deadline)) {
                throw HttpError(FailureKind::ReadTimedOut);
            }
        }
    }
    for (;;) {
        std::size_t received = 0;
        const int result = SSL_read_ex(m_ssl, buffer, size, &received);
        if (result == 1) {
            return received;
        }
        const int error = SSL_get_error(m_ssl, result);
        if (error == SSL_ERROR_ZERO_RETURN) {
            return 0;
        }
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            if (!deadline) {
                deadline = deadlineAfter(limit);
            }
            if (!waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
                throw HttpError(FailureKind::ReadTimedOut);
            }
            continue;
        }
        if (error == SSL_ERROR_SYSCALL && errno == EINTR) {
            continue;
        }
        if (error == SSL_ERROR_SYSCALL && errno != 0) {
            const error_code ec = lastSystemError();
            ERR_clear_error();
            if (isConnectionLost(ec)) {
                throw ConnectionLost(readFailure(ec));
            }
            throw HttpError(readFailure(ec));
        }
        throw ConnectionLost({.kind = FailureKind::TlsReadFailed, .detail = tlsErrorText()});
    }
}

bool Connection::hasPendingInput() {
    if (m_ssl != nullptr) {
        // Records that carry no data (session tickets) are taken here and count for nothing.
        const PipeSignalGuard guard;
        ERR_clear_error();
        char byte = 0;
        std::size_t received = 0;
        const int result = SSL_read_ex(m_ssl, &byte, 1, &received);
        const bool pending = result == 1 || SSL_get_error(m_ssl, result) != SSL_ERROR_WANT_READ;
        ERR_clear_error();
        return pending;
    }
    char byte = 0;
    const ssize_t n = ::recv(m_fd, &byte, 1, 0);
    return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

std::size_t Connection::receive(char* buffer, std::size_t size, std::chrono::milliseconds limit) {
    // A body that never stops coming never waits: the row's limit is looked at on every read.
    throwIfRowExpired();
    if (m_ssl != nullptr) {
        return receiveTls(buffer, size, limit);
    }
    std::optional<Clock::time_point> deadline;
    if (m_awaitingAnswer) {
        // Right after a request the answer is hardly ever there yet: wait first, saving a futile read.
        m_awaitingAnswer = false;
        deadline = deadlineAfter(limit);
        if (!waitFor(POLLIN, deadline)) {
            throw HttpError(FailureKind::ReadTimedOut);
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
            if (!waitFor(POLLIN, deadline)) {
                throw HttpError(FailureKind::ReadTimedOut);
            }
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        const error_code ec = lastSystemError();
        if (isConnectionLost(ec)) {
            throw ConnectionLost(readFailure(ec));
        }
        throw HttpError(readFailure(ec));
    }
}

}  // namespace mervosk::http
