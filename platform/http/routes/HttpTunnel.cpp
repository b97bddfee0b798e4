// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/HttpTunnel.h"

#include <array>
#include <string>

#include "platform/http/Connection.h"
#include "platform/http/answer/HeadReader.h"
#include "platform/http/routes/ProxyHandshake.h"

namespace mervosk::http {

void openHttpTunnel(Connection& connection, const Proxy& proxy, const UrlParts& target,
                    std::chrono::milliseconds limit) {
    ProxyHandshake talk(connection, proxy, limit);
    const std::string authority = target.host + ":" + std::to_string(target.port);
    std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (proxy.hasUser()) {
        request.append("Proxy-Authorization: ").append(proxy.basicCredentials()).append("\r\n");
    }
    request.append("\r\n");
    talk.send(request);

    HeadReader reader;
    std::array<char, 4096> buffer{};
    bool extra = false;
    while (!reader.done()) {
        const std::size_t received = talk.receiveSome(buffer.data(), buffer.size());
        try {
            extra = reader.feed(std::string_view(buffer.data(), received)) < received;
        } catch (const HttpError&) {
            talk.fail(FailureKind::ProxyBadAnswer);
        }
    }
    const int status = reader.head().status;
    // tinyproxy, for one, asks for the login of a CONNECT with 401.
    if (status == 407 || status == 401) {
        talk.fail(FailureKind::ProxyAuthFailed);
    }
    if (status < 200 || status > 299) {
        talk.fail(FailureKind::ProxyConnectStatus, status);
    }
    // The site speaks only after us: bytes behind the answer would be the proxy's, out of step.
    if (extra) {
        talk.fail(FailureKind::ProxyBadAnswer);
    }
}

}  // namespace mervosk::http
