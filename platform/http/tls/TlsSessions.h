// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct ssl_ctx_st;
struct ssl_session_st;
struct ssl_st;

namespace mervosk::http {

/// The TLS sessions a run's servers gave, one per host, port and route, shared by all its clients: a new connection
/// to a server it has shaken hands with resumes the session instead of a full handshake with the certificate checked
/// again, which at hundreds of connections is most of the processor time. A session is only ever offered to the
/// name and port it was made for, over the route it was made on (straight, or through the same proxy), under the
/// same trusted certificates: a resumed session tells the site that both connections are the same client, which
/// would tie together requests spread over proxies.
class TlsSessions {
public:
    TlsSessions() = default;
    ~TlsSessions();
    TlsSessions(const TlsSessions&) = delete;
    TlsSessions& operator=(const TlsSessions&) = delete;

    /// Lets a client context hand its new sessions to the store its connections name (see Slot); once, at its start.
    static void enable(ssl_ctx_st* context);

    /// The key a session goes under: `host` (any case), `port`, and `route`, empty when straight to the site, else
    /// what names the proxy (Route::identity).
    static std::string keyOf(std::string_view host, std::uint16_t port, std::string_view route);

    /// What a connection ties to its TLS object: the store and the key its sessions go under.
    struct Slot {
        TlsSessions* sessions = nullptr;
        std::string key;
    };
    /// Offers `ssl` the session kept for `slot.key`, if any, and has its new sessions kept there. `slot` must
    /// outlive `ssl`.
    static void attach(ssl_st* ssl, Slot& slot);
    /// Has the sessions `ssl` is given from now on kept as `slot` says (null: not kept), when the connection
    /// moves to another owner.
    static void retie(ssl_st* ssl, Slot* slot);

private:
    static int taken(ssl_st* ssl, ssl_session_st* session);
    void keep(const std::string& key, ssl_session_st* session);

    std::mutex m_mutex;
    std::unordered_map<std::string, ssl_session_st*> m_sessions;  // each holds one reference
};

}  // namespace mervosk::http
