// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/Failure.h"
#include "platform/http/routes/ProxyRoute.h"

namespace mervosk::http {

/// A plain http:// request to an HTTP proxy in absolute form ("GET http://site/path HTTP/1.1"). The proxy stands
/// between us and the site until a readable answer begins: a failure to send, a close or a reset before any byte of
/// it, or bytes that are no status line, are the proxy's (ProxyRequestFailed); a 407 is its refusal of the login.
/// A silence once the request is sent is the site's, as without a proxy, and so is every failure once the status
/// line is read.
class AbsoluteFormRoute final : public ProxyRoute {
public:
    using ProxyRoute::ProxyRoute;

    RouteWay way() const override { return RouteWay::AbsoluteForm; }
    void connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const override;
    void answered(int status) const override;
};

/// The proxy's failure that stands for `failure` of a request it took: ProxyRequestFailed, with how it failed.
Failure brokenOffRequest(const Failure& failure, const Proxy& proxy);

}  // namespace mervosk::http
