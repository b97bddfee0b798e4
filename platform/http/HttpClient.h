// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/BodyCallbacks.h"
#include "platform/http/HttpError.h"

namespace mervosk::http {

class Cancellation;
class HostCache;
class IdleConnections;
class TlsSessions;
class ProxyList;
class TlsTrust;

/// A plain HTTP/1.1 client with one kept connection and a cookie jar that lasts as long as the object.
/// One request at a time; not thread-safe. Addresses are UTF-8; they go on the wire in GBK.
class HttpClient {
public:
    using BodySink = http::BodySink;
    using WorkProgress = http::WorkProgress;
    using HeadSink = http::HeadSink;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Limit in ms for connecting and for every single wait for incoming data; 0 = no limit.
    void setReadTimeout(int milliseconds);
    int readTimeout() const;

    /// Limit in ms for a whole request: looking the name up, connecting, TLS, sending and every wait, and the
    /// redirections it follows; past it the request fails as RowTimedOut and its connection is closed. 0, the
    /// default: no such limit, each wait has only its own.
    void setRowTimeout(int milliseconds);
    int rowTimeout() const;

    /// How many redirections (3xx with a Location) a request follows, each with the same method; 0, the
    /// default, follows none, so that a redirection fails as "redirect to <address>". Past the limit the
    /// request fails as "redirect limit reached"; a redirection to another scheme than http fails too.
    /// A failure after redirections names them: "HTTP 404 (redirects: http://b/ -> http://c/)".
    void setMaxRedirects(int count);
    int maxRedirects() const;

    /// Allows https:// addresses (and redirections to them), off by default: TLS with the server's
    /// certificate checked against the system's trusted certificates, plus those of `caFile` (PEM) when
    /// given, and against the host name, which goes out as SNI. There is no way to skip the check.
    /// The connect limit and the read limit cover the handshake. Secure cookies then go over TLS only.
    /// Throws HttpError when the trusted certificates cannot be loaded.
    void allowHttps(const std::string& caFile = {});
    /// The same with certificates loaded once for many clients (`trust` must not be null).
    void allowHttps(std::shared_ptr<const TlsTrust> trust);
    bool httpsAllowed() const;

    /// GET; the body is read to its end and thrown away. Throws HttpError unless the outcome is a success.
    void get(std::string_view url);
    /// GET with the body handed to `sink` piece by piece and `progress` told the count so far.
    void get(std::string_view url, const BodySink& sink, const WorkProgress& progress);
    /// The same, with `head` told the head of the response whose body follows (after the redirections
    /// followed, and only when it is a success) before `sink` gets its first byte.
    void get(std::string_view url, const HeadSink& head, const BodySink& sink, const WorkProgress& progress);
    /// HEAD; no body is read. Throws HttpError unless the outcome is a success.
    void head(std::string_view url);

    /// Content-Length of the last response, trimmed, as a decimal integer; -1 when missing or not a number.
    std::int64_t contentLength() const;
    /// The status of the last request's final response (after the redirections followed), whether or not it was a
    /// success; 0 when no whole head came back.
    int status() const;

    /// Sends every request through a proxy of `proxies`, which clients may share: each new connection takes the
    /// next one in turn (ProxyList::take). One that cannot be reached or gives no tunnel, or that takes a plain request
    /// and then closes, resets or answers what is no status line, passes the request on to the next, at most once per
    /// proxy for each request, and when none is left the request fails as the last one did, or as "all proxies left
    /// out". A silence once the request is written is the site's ("read timed out"), and the request is never sent
    /// again after it (see RequestAttempt). A plain http:// request goes to an HTTP proxy in absolute form
    /// ("GET http://site/path HTTP/1.1", Proxy-Authorization when it has a user); an https:// one through its CONNECT
    /// tunnel, and any request through a SOCKS5 proxy's connection, as to the site itself: TLS, certificates, cookies,
    /// kept connections and redirections as without a proxy. The site's name is never resolved here. Null, the default:
    /// straight to the sites. Closes the kept connection.
    void setProxies(std::shared_ptr<ProxyList> proxies);
    bool usesProxies() const;

    /// Once `cancellation` is raised, the request under way and every later one throw RequestCancelled at once,
    /// and the connection is closed. Null, the default: requests end only by themselves.
    void setCancellation(std::shared_ptr<const Cancellation> cancellation);
    /// The cancellation given; null when none.
    const std::shared_ptr<const Cancellation>& cancellation() const;

    /// Host names are looked up through `hosts`, which clients of one run share (see HostCache), each name once;
    /// it also says which resolver answers. Null, the default: every new connection looks its name up afresh.
    void setHostCache(std::shared_ptr<HostCache> hosts);
    /// TLS sessions resumed from and kept in `sessions`, which clients of one run share (see TlsSessions). Null,
    /// the default: every new TLS connection makes a full handshake.
    void setTlsSessions(std::shared_ptr<TlsSessions> sessions);
    /// When the next request goes to another site than the kept connection, the connection is left in `idle`
    /// rather than closed, and a connection to the new site that a client sharing `idle` left there is taken up
    /// rather than a new one made (see IdleConnections). Only straight to the sites, never through proxies; the
    /// clients sharing it must share their https trust too. Null, the default: the kept connection is closed.
    void shareIdleConnections(std::shared_ptr<IdleConnections> idle);

    /// Closes the kept connection, if any; the next request connects anew.
    void disconnect();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::http
