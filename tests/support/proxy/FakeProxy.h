// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mervosk::testsupport {

/// A scripted proxy on loopback for tests, on threads of its own: it records what each client asked for and
/// answers as told. Whatever site a client names, a granted tunnel (or a forwarded absolute-form request) goes to
/// 127.0.0.1:`sitePort`, so that a made-up host name like "site.invalid" is reached without any name lookup.
class FakeProxy {
public:
    enum class Kind { Http, Socks5 };

    /// How it answers; the defaults grant everything.
    struct Answers {
        bool silent = false;   ///< reads and never answers
        bool closing = false;  ///< reads the request (HTTP) or the greeting (SOCKS5), then closes without a word
        // HTTP: the raw answer to CONNECT and to an absolute-form request; empty: "200 Connection established"
        // and the tunnel, or the request passed on unchanged to the site.
        std::string http{};
        // SOCKS5:
        unsigned char method = 0;       ///< the method it picks: 0 none, 2 user/password, 0xFF none acceptable
        unsigned char loginStatus = 0;  ///< its answer to user and password; 0 accepts
        unsigned char reply = 0;        ///< its reply code to CONNECT; 0 connects
    };

    /// What one client asked for.
    struct Ask {
        std::string bytes;              ///< every byte before the tunnel stood (HTTP: the head; SOCKS5: all messages)
        std::string host;               ///< the site's name or address as the client wrote it
        std::uint16_t port = 0;         ///< the site's port
        unsigned char addressType = 0;  ///< SOCKS5: 1 IPv4, 3 domain name, 4 IPv6
        std::string user{};             ///< SOCKS5: the user and password sent (RFC 1929)
        std::string password{};
    };

    FakeProxy(Kind kind, std::uint16_t sitePort, Answers answers);
    /// One that grants everything.
    FakeProxy(Kind kind, std::uint16_t sitePort);
    ~FakeProxy();
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    std::uint16_t port() const;
    /// "http://127.0.0.1:<port>" or "socks5://…", with `login` ("user:password") when not empty.
    std::string url(const std::string& login = {}) const;
    std::size_t connectionCount() const;
    /// Every ask so far, in order of arrival.
    std::vector<Ask> asks() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::testsupport
