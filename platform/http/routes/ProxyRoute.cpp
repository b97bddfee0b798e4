// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/ProxyRoute.h"

#include "platform/http/Connection.h"
#include "platform/http/routes/ProxyHandshake.h"
#include "platform/text/AsciiCase.h"

namespace mervosk::http {
namespace {

// Each part with its length in front, so that no two proxies' identities run together whatever bytes a login holds.
void appendPart(std::string& out, std::string_view part) {
    out.append(std::to_string(part.size())).append(1, ':').append(part);
}

}  // namespace

std::string ProxyRoute::identity() const {
    std::string identity;
    appendPart(identity, m_proxy.kind == Proxy::Kind::Socks5 ? "socks5" : "http");
    appendPart(identity, text::asciiLower(m_proxy.host));
    appendPart(identity, std::to_string(m_proxy.port));
    // Many providers pick the way out by the login: another login is another route.
    if (m_proxy.hasUser()) {
        appendPart(identity, m_proxy.user);
        appendPart(identity, m_proxy.password);
    }
    return identity;
}

void ProxyRoute::connectToProxy(Connection& connection, std::chrono::milliseconds limit) const {
    try {
        connection.open(m_proxy.host, m_proxy.port, limit);
    } catch (const HttpError& e) {
        if (!meansProxyUnreachable(e.kind())) {
            throw;
        }
        throw HttpError(unreachableProxy(e.failure(), m_proxy));
    }
}

}  // namespace mervosk::http
