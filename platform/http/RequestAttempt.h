// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

#include "platform/http/FailureKind.h"
#include "platform/http/routes/Route.h"

namespace mervosk::http {

/// Whose a failure of one attempt of a request is.
enum class Blame : std::uint8_t {
    Site,               ///< the site's, or the row's time: the request fails with it, as it would without a proxy
    ProxyAnswer,        ///< the proxy answered and said no itself (a login, CONNECT, SOCKS5): it works, the row fails
    ProxyUnreachable,   ///< the proxy could not be reached or gave no tunnel: nothing went to the site
    ProxyBrokeOff,      ///< the proxy took the request, then closed, reset or sent what is no status line
    KeptConnectionGone  ///< the connection kept from an earlier request had been closed meanwhile: no one's
};

/// What becomes of a request after one failed attempt.
struct Verdict {
    Blame blame = Blame::Site;
    /// It may be sent again on a new connection (through the next proxy, when the proxy failed): only when none of
    /// it can have been taken by the site, or when the proxy in between failed itself.
    bool resend = false;

    bool operator==(const Verdict&) const = default;
};

/// One attempt of a request on one connection, in the stages it goes through; a failure is judged by the stage it
/// came at and the way of the route, so that a request reaches its site once: a silence is never sent again.
class RequestAttempt {
public:
    enum class Stage : std::uint8_t {
        Connect,    ///< reaching the site, or the proxy
        Tunnel,     ///< the proxy's CONNECT tunnel or SOCKS5 handshake
        Tls,        ///< the TLS handshake with the site
        Send,       ///< writing the request
        AwaitHead,  ///< the request is written; not a byte of the answer yet
        Head,       ///< bytes of the answer, not yet a whole head
        Body        ///< the head is whole
    };

    /// The first attempt of a request: it may carry on with a connection kept from before.
    static RequestAttempt first() { return RequestAttempt(true); }
    /// An attempt after one that failed: it always makes a new connection.
    static RequestAttempt again() { return RequestAttempt(false); }

    bool mayCarryOn() const { return m_mayCarryOn; }
    /// It goes on a connection kept from before (the client's own, or one another left idle), on `way`: from sending.
    void carryOn(RouteWay way);
    /// It makes a new connection on `way`.
    void connect(RouteWay way);
    /// It has come to `stage`; an attempt never goes back.
    void reach(Stage stage);

    Stage stage() const { return m_stage; }
    RouteWay way() const { return m_way; }
    bool carriesOn() const { return m_carriesOn; }

    /// Whose a failure of `kind` at the current stage is, and whether the request may go again. `connectionLost`:
    /// the peer closed or reset the connection (ConnectionLost, or its end before any byte of the answer).
    Verdict judge(FailureKind kind, bool connectionLost) const;

private:
    explicit RequestAttempt(bool mayCarryOn) : m_mayCarryOn(mayCarryOn) {}

    bool m_mayCarryOn;
    bool m_carriesOn = false;
    RouteWay m_way = RouteWay::Direct;
    Stage m_stage = Stage::Connect;
};

}  // namespace mervosk::http
