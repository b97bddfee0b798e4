// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/tls/TestCertificates.h"

namespace mervosk::testsupport {

/// A loopback HTTPS server for tests, on threads of its own: it presents `certificate`, reads requests up
/// to their empty line and answers each on the kept connection, by default "200 OK" with body "ok".
/// With `handshake` false it accepts connections and stays silent, never starting TLS.
/// With `tls` false it answers the same way over plain HTTP, for comparing the cost of TLS.
class TlsServer {
public:
    explicit TlsServer(const CertificateFiles& certificate, bool handshake = true, bool tls = true);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::uint16_t port() const;
    /// "https://127.0.0.1:<port>" followed by `target`.
    std::string url(const std::string& target = "/") const;
    /// The raw answer to requests for `target` (the request line's second word).
    void setReplyFor(const std::string& target, const std::string& response);
    /// Every answer is written `delay` after its request came in full, as by a slow site.
    void setAnswerDelay(std::chrono::milliseconds delay);

    std::size_t connectionCount() const;
    /// Completed handshakes.
    std::size_t handshakeCount() const;
    /// Handshakes whose client offered a session to resume (a TLS 1.3 pre-shared key or a session ticket), whether
    /// or not it was taken.
    std::size_t offeredSessionCount() const;
    /// Handshakes that resumed a session.
    std::size_t resumedCount() const;
    /// Every complete request, in order of arrival.
    std::vector<std::string> requests() const;
    /// The SNI names the handshakes carried ("" for none).
    std::vector<std::string> serverNames() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::testsupport
