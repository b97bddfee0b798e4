// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/ProxyHandshake.h"

#include "platform/http/Connection.h"

namespace mervosk::http {

bool meansProxyUnreachable(FailureKind kind) {
    switch (kind) {
        case FailureKind::HostNotFound:
        case FailureKind::NameServerUnreachable:
        case FailureKind::Refused:
        case FailureKind::NetworkUnreachable:
        case FailureKind::HostUnreachable:
        case FailureKind::ConnectTimedOut:
        case FailureKind::ConnectFailed:
            return true;
        default:
            return false;
    }
}

Failure unreachableProxy(const Failure& connectFailure, const Proxy& proxy) {
    Failure failure{
        .kind = FailureKind::ProxyConnectFailed, .detail = connectFailure.detail, .proxy = proxy.endpoint()};
    switch (connectFailure.kind) {
        case FailureKind::HostNotFound:
            failure.kind = FailureKind::ProxyNotFound;
            break;
        case FailureKind::NameServerUnreachable:
            failure.kind = FailureKind::ProxyNotFound;
            failure.detail = "name server not reachable";
            break;
        case FailureKind::Refused:
            failure.kind = FailureKind::ProxyRefused;
            break;
        case FailureKind::NetworkUnreachable:
        case FailureKind::HostUnreachable:
            failure.kind = FailureKind::ProxyUnreachable;
            break;
        case FailureKind::ConnectTimedOut:
            failure.kind = FailureKind::ProxyTimedOut;
            break;
        default:
            break;
    }
    return failure;
}

HttpError proxyError(FailureKind kind, const Proxy& proxy, int status) {
    return HttpError({.kind = kind, .status = status, .proxy = proxy.endpoint()});
}

// Closes the connection before throwing, so a failed handshake never leaves it open for the
// caller; the method never returns.
void ProxyHandshake::fail(FailureKind kind, int status) const {
    m_connection.close();
    throw proxyError(kind, m_proxy, status);
}

void ProxyHandshake::send(std::string_view bytes) {
    try {
        m_connection.send(bytes);
    } catch (const HttpError& e) {
        // RowTimedOut goes up unchanged rather than being renamed as the proxy's.
        // passesToNextProxy does not list it, so it never moves the row on to another proxy.
        if (e.kind() == FailureKind::RowTimedOut) {
            throw;
        }
        // Any other failure to send becomes ProxyClosed, and the connection is closed.
        fail(FailureKind::ProxyClosed);
    }
}

std::size_t ProxyHandshake::receiveSome(char* buffer, std::size_t size) {
    std::size_t received = 0;
    try {
        received = m_connection.receive(buffer, size, m_limit);
    } catch (const HttpError& e) {
        if (e.kind() == FailureKind::RowTimedOut) {
            throw;
        }
        // A read that ran out of time becomes ProxyTimedOut; every other failure to receive
        // becomes ProxyClosed.
        fail(e.kind() == FailureKind::ReadTimedOut ? FailureKind::ProxyTimedOut : FailureKind::ProxyClosed);
    }
    // A receive of zero bytes is taken as the proxy closing. This keeps the promise of at least
    // one byte, so the loop in receiveExactly always moves forward.
    if (received == 0) {
        fail(FailureKind::ProxyClosed);
    }
    return received;
}

std::string ProxyHandshake::receiveExactly(std::size_t count) {
    std::string bytes(count, '\0');
    // Each pass asks only for what is still missing, so no byte after `count` is read. For
    // example, with count 4: a first receive of 3 bytes leaves a second call that asks for 1.
    for (std::size_t have = 0; have < count;) {
        have += receiveSome(bytes.data() + have, count - have);
    }
    return bytes;
}

}  // namespace mervosk::http
