// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/Failure.h"
#include "platform/http/UrlParts.h"

namespace mervosk::http {

class Connection;
struct Proxy;

/// How far the answer to a request had come when the request failed.
enum class AnswerStage {
    None,  ///< not a byte of it: connecting, sending, or waiting for the first byte
    Head,  ///< bytes of it, not yet a whole head
    Body   ///< its head was whole
};

/// The way one connection reaches its site: straight, through an HTTP proxy in absolute form, through an HTTP
/// proxy's CONNECT tunnel, or through SOCKS5. A route opens the connection, writes the request in its form and
/// says which failures on the way are the proxy's own; TLS to the site, cookies and redirections are the caller's.
class Route {
public:
    virtual ~Route() = default;

    /// Opens `connection` to the site of `url` within `limit`. Throws HttpError: the proxy's failures as the
    /// proxy's kinds (see isProxyFailure), the rest as the site's.
    virtual void open(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) = 0;
    /// The bytes of the request for `url` on this route.
    virtual std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const = 0;
    /// Whose `failure` of the request is, once open: the proxy's own failure that stands for it, or none when it is
    /// the site's.
    virtual std::optional<Failure> proxysFailure(const Failure& failure, AnswerStage stage) const;
    /// The head of the answer is whole, with `status`. Throws HttpError when the answer is the proxy's refusal.
    virtual void answered(int status) const;
    /// Whether the proxy has done its part once open() returned (a tunnel stands), rather than once an answer came.
    virtual bool servedOnOpen() const { return true; }

    /// The index in the run's ProxyList of the proxy the route goes through; none when straight.
    virtual std::optional<std::size_t> proxyIndex() const { return std::nullopt; }
    /// What tells this route from others for what a site may recognise again (a TLS session): empty when straight,
    /// else the proxy's kind, address and login.
    virtual std::string identity() const { return {}; }
};

/// Failures after which the proxy has done nothing with the site, or nothing that can be read, so that the next
/// proxy may carry the request: it cannot be reached, it broke off or spoke neither HTTP nor SOCKS5, or it sent no
/// readable answer to an absolute-form request. They count toward leaving the proxy out.
bool passesToNextProxy(FailureKind kind);

}  // namespace mervosk::http
