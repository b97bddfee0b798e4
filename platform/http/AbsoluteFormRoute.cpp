// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/AbsoluteFormRoute.h"

#include "platform/http/ProxyHandshake.h"
#include "platform/http/RequestWriter.h"

namespace mervosk::http {

void AbsoluteFormRoute::open(Connection& connection, const UrlParts& /*url*/, std::chrono::milliseconds limit) {
    connectToProxy(connection, limit);
}

std::string AbsoluteFormRoute::request(std::string_view method, const UrlParts& url, std::string_view cookies) const {
    return writeProxiedRequest(method, url, cookies, proxy().hasUser() ? proxy().basicCredentials() : "");
}

std::optional<Failure> AbsoluteFormRoute::proxysFailure(const Failure& failure, AnswerStage stage) const {
    // Garbage from the proxy fails on its first line; a head cut off after a status line is the site's.
    const bool proxys =
        stage == AnswerStage::None || (stage == AnswerStage::Head && failure.kind == FailureKind::BadStatusLine);
    if (!proxys) {
        return std::nullopt;
    }
    return Failure{.kind = FailureKind::ProxyRequestFailed,
                   .detail = failure.detail,
                   .proxy = proxy().endpoint(),
                   .cause = failure.kind};
}

void AbsoluteFormRoute::answered(int status) const {
    // Only a proxy asks for its own login; a 407 is never the site's.
    if (status == 407) {
        throw proxyError(FailureKind::ProxyAuthFailed, proxy());
    }
}

}  // namespace mervosk::http
