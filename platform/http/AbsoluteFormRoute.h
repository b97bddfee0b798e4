// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/ProxyRoute.h"

namespace mervosk::http {

/// A plain http:// request to an HTTP proxy in absolute form ("GET http://site/path HTTP/1.1"). The proxy stands
/// between us and the site until a readable answer begins: a failure to send, a silence, a close or bytes that are
/// no status line before that are the proxy's (ProxyRequestFailed); a 407 is its refusal of the login. Once the
/// status line is read, every failure is the site's.
class AbsoluteFormRoute final : public ProxyRoute {
public:
    using ProxyRoute::ProxyRoute;

    void open(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const override;
    std::optional<Failure> proxysFailure(const Failure& failure, AnswerStage stage) const override;
    void answered(int status) const override;
    bool servedOnOpen() const override { return false; }
};

}  // namespace mervosk::http
