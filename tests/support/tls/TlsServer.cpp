// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/tls/TlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace mervosk::testsupport {

class TlsServer::Impl {
public:
    Impl(const CertificateFiles& certificate, bool handshake, bool tls) : m_handshake(handshake), m_tls(tls) {
        m_context = SSL_CTX_new(TLS_server_method());
        if (m_context == nullptr ||
            SSL_CTX_use_certificate_file(m_context, certificate.certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_context, certificate.key.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("TLS test server: certificate not usable");
        }
        // Registered before any accept, with this Impl as the callback argument, so clientHello
        // counts offers on this server.
        SSL_CTX_set_client_hello_cb(m_context, &Impl::clientHello, this);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // sin_port stays 0 from the zeroing, so bind takes a free port, which getsockname writes
        // back into address; size is both its input and its output length.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 64) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("TLS test server: cannot listen");
        }
        m_port = ntohs(address.sin_port);
        // The server's threads inherit a blocked SIGPIPE: a client gone mid-write must not end the tests.
        sigset_t pipe;
        sigset_t old;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &old);
        m_acceptor = std::thread([this] { acceptLoop(); });
        // The calling thread's mask is restored at once; only the acceptor, and the session
        // threads it starts with its inherited mask, keep SIGPIPE blocked.
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }

    // Order matters here. m_stopping is set under the lock acceptLoop takes, so a connection
    // accepted afterwards is closed, not served. Shutting the sockets ends blocked reads,
    // notify_all cuts answer delays short, and shutting the listener makes accept4 fail. The
    // acceptor is joined before m_sessions is walked, since only it appends there.
    ~Impl() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (const int fd : m_connections) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
        m_stopped.notify_all();
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        for (std::thread& session : m_sessions) {
            session.join();
        }
        ::close(m_listener);
        SSL_CTX_free(m_context);
    }

    static int clientHello(SSL* ssl, int*, void* self) {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        // An empty session ticket extension only says the client can take a ticket, so it counts
        // only with data; a pre-shared key extension counts whenever present, whether or not the
        // session is then resumed.
        const bool offered =
            SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_psk, &data, &size) == 1 ||
            (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_session_ticket, &data, &size) == 1 && size > 0);
        if (offered) {
            auto* impl = static_cast<Impl*>(self);
            const std::lock_guard lock(impl->m_mutex);
            ++impl->m_offeredSessions;
        }
        return SSL_CLIENT_HELLO_SUCCESS;
    }

    void acceptLoop() {
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const std::lock_guard lock(m_mutex);
            if (fd < 0 || m_stopping) {
                if (fd >= 0) {
                    ::close(fd);
                }
                return;
            }
            // Entries are never removed, so connectionCount counts every connection accepted,
            // closed ones included.
            m_connections.push_back(fd);
            m_sessions.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        if (!m_tls) {
            servePlain(fd);
            return;
        }
        // No TLS at all: bytes are read and dropped until the peer closes or the destructor shuts
        // the socket, so a client's handshake never gets an answer.
        if (!m_handshake) {
            char byte = 0;
            while (::recv(fd, &byte, 1, 0) > 0) {
            }
            ::close(fd);
            return;
        }
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, fd);
        // A failed handshake goes straight to cleanup, leaving counters and names untouched, so
        // handshakeCount counts completed handshakes only.
        if (SSL_accept(ssl) == 1) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_handshakes;
                m_resumed += SSL_session_reused(ssl) == 1 ? 1 : 0;
                const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
                // One name per completed handshake, "" when the client sent no SNI.
                m_serverNames.emplace_back(name != nullptr ? name : "");
            }
            std::string pending;
            char buffer[4096];
            for (;;) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                pending.append(buffer, static_cast<std::size_t>(n));
                bool failed = false;
                // Requests are framed by the empty line only: "GET /a HTTP/1.1\r\n\r\nGET /b"
                // answers /a and keeps "GET /b" in pending until its end arrives; a body after the
                // empty line becomes the start of the next request.
                for (std::size_t end = pending.find("\r\n\r\n"); end != std::string::npos && !failed;
                     end = pending.find("\r\n\r\n")) {
                    const std::string request = pending.substr(0, end + 4);
                    pending.erase(0, end + 4);
                    const std::string reply = replyFor(request);
                    waitBeforeAnswer();
                    failed = SSL_write(ssl, reply.data(), static_cast<int>(reply.size())) <= 0;
                }
                if (failed) {
                    break;
                }
            }
        }
        SSL_free(ssl);
        // Drops whatever a failed handshake or read left on this thread's OpenSSL error queue.
        ERR_clear_error();
        ::close(fd);
    }

    void servePlain(int fd) {
        std::string pending;
        char buffer[4096];
        // Same framing as the TLS path; send uses MSG_NOSIGNAL and its result is not checked, so
        // the loop ends only when recv returns 0 or fails.
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end = pending.find("\r\n\r\n"); end != std::string::npos; end = pending.find("\r\n\r\n")) {
                const std::string request = pending.substr(0, end + 4);
                pending.erase(0, end + 4);
                const std::string reply = replyFor(request);
                waitBeforeAnswer();
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        ::close(fd);
    }

    std::string replyFor(const std::string& request) {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        // The target is the text between the first two spaces: for "GET /x?y HTTP/1.1", start is 3
        // and end is 8, giving substr(4, 4) == "/x?y", query included.
        const std::size_t start = request.find(' ');
        const std::size_t end = request.find(' ', start + 1);
        const auto fixed = m_replies.find(request.substr(start + 1, end - start - 1));
        // A target with no reply set gets a fixed 200 with body "ok".
        return fixed != m_replies.end() ? fixed->second : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    }

    // A slow site: the answer waits, unless the server is stopping.
    void waitBeforeAnswer() {
        std::unique_lock lock(m_mutex);
        // The delay is read when the wait starts, so setAnswerDelay reaches answers not yet
        // waiting; a zero delay returns at once.
        m_stopped.wait_for(lock, m_answerDelay, [this] { return m_stopping; });
    }

    const bool m_handshake;
    const bool m_tls;
    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    // Guarded by m_mutex:
    bool m_stopping = false;
    std::chrono::milliseconds m_answerDelay{0};
    std::vector<int> m_connections;
    std::vector<std::thread> m_sessions;
    std::size_t m_handshakes = 0;
    std::size_t m_offeredSessions = 0;
    std::size_t m_resumed = 0;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_serverNames;
    std::map<std::string, std::string> m_replies;
};

TlsServer::TlsServer(const CertificateFiles& certificate, bool handshake, bool tls)
    : m_impl(std::make_unique<Impl>(certificate, handshake, tls)) {}

TlsServer::~TlsServer() = default;

// Read without the lock: it is set in the constructor before any thread starts and never changed.
std::uint16_t TlsServer::port() const {
    return m_impl->m_port;
}

std::string TlsServer::url(const std::string& target) const {
    return std::string(m_impl->m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_impl->m_port) + target;
}

void TlsServer::setReplyFor(const std::string& target, const std::string& response) {
    const std::lock_guard lock(m_impl->m_mutex);
    // A later reply for the same target replaces the earlier one; the key must equal the request
    // line's second word exactly, query included.
    m_impl->m_replies[target] = response;
}

void TlsServer::setAnswerDelay(std::chrono::milliseconds delay) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_answerDelay = delay;
}

std::size_t TlsServer::connectionCount() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_connections.size();
}

std::size_t TlsServer::handshakeCount() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_handshakes;
}

std::size_t TlsServer::offeredSessionCount() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_offeredSessions;
}

std::size_t TlsServer::resumedCount() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_resumed;
}

std::vector<std::string> TlsServer::requests() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_requests;
}

std::vector<std::string> TlsServer::serverNames() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_serverNames;
}

}  // namespace mervosk::testsupport
