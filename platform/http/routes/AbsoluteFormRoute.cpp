// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/AbsoluteFormRoute.h"

#include "platform/http/RequestWriter.h"
#include "platform/http/routes/ProxyHandshake.h"

namespace mervosk::http {

void AbsoluteFormRoute::connect(Connection& connection, const UrlParts& /*url*/, std::chrono::milliseconds limit) {
    connectToProxy(connection, limit);
}

std::string AbsoluteFormRoute::request(std::string_view method, const UrlParts& url, std::string_view cookies) const {
    return writeProxiedRequest(method, url, cookies, proxy().hasUser() ? proxy().basicCredentials() : "");
}

void AbsoluteFormRoute::answered(int status) const {
    // Only a proxy asks for its own login; a 407 is never the site's.
    if (status == 407) {
        throw proxyError(FailureKind::ProxyAuthFailed, proxy());
    }
}

Failure brokenOffRequest(const Failure& failure, const Proxy& proxy) {
    return Failure{.kind = FailureKind::ProxyRequestFailed,
                   .detail = failure.detail,
                   .proxy = proxy.endpoint(),
                   .cause = failure.kind};
}

}  // namespace mervosk::http
