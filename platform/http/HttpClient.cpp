// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "platform/http/Cancellation.h"
#include "platform/http/Connection.h"
#include "platform/http/ConnectionLost.h"
#include "platform/http/IdleConnections.h"
#include "platform/http/Outcome.h"
#include "platform/http/RedirectTarget.h"
#include "platform/http/RequestAttempt.h"
#include "platform/http/RequestCancelled.h"
#include "platform/http/UrlParts.h"
#include "platform/http/answer/BodyDelivery.h"
#include "platform/http/answer/ResponseReceiver.h"
#include "platform/http/cookies/CookieJar.h"
#include "platform/http/routes/DirectRoute.h"
#include "platform/http/routes/ProxyList.h"
#include "platform/http/routes/Route.h"
#include "platform/http/routes/RouteFinder.h"
#include "platform/http/tls/TlsSessions.h"
#include "platform/http/tls/TlsTrust.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Gbk.h"

namespace mervosk::http {
namespace {

// The address a response answers, for a head sink; only made when there is one.
std::string addressOf(const UrlParts& parts, const HeadSink* headSink) {
    if (!headSink || !*headSink) {
        return {};
    }
    const std::string port = parts.portGiven ? ":" + std::to_string(parts.port) : "";
    return text::gbkToReadableUtf8(parts.scheme + "://" + parts.host + port + parts.target);
}

// Everything that can be refused before a byte is sent, of an address already in GBK.
UrlParts prepareGbkAddress(const std::string& gbk, bool httpsAllowed) {
    UrlParts parts = splitUrl(gbk);
    const std::string scheme = text::asciiLower(parts.scheme);
    if (scheme == "https") {
        if (!httpsAllowed) {
            throw HttpError(FailureKind::HttpsNotEnabled);
        }
        if (!parts.portGiven) {
            parts.port = 443;
        }
        return parts;
    }
    if (scheme != "http") {
        throw HttpError({.kind = FailureKind::SchemeNotSupported, .scheme = text::gbkToUtf8(parts.scheme)});
    }
    return parts;
}

// Everything that can be refused before a byte is sent.
UrlParts prepareAddress(std::string_view url, bool httpsAllowed) {
    if (url.empty()) {
        throw HttpError(FailureKind::AddressEmpty);
    }
    // A line break would end the request line early and let the address write headers of its own.
    if (url.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw HttpError(FailureKind::AddressLineBreak);
    }
    std::string gbk;
    try {
        gbk = text::utf8ToGbk(url);
    } catch (const text::ConversionError&) {
        throw HttpError(FailureKind::AddressNotGbk);
    }
    return prepareGbkAddress(gbk, httpsAllowed);
}

bool isTlsScheme(const UrlParts& parts) {
    return text::asciiLower(parts.scheme) == "https";
}

// A failure after redirections, with the addresses they led to.
HttpError withChain(Failure failure, const std::vector<std::string>& chain) {
    failure.redirects.clear();
    for (const std::string& address : chain) {
        failure.redirects.push_back(text::gbkToReadableUtf8(address));
    }
    return HttpError(std::move(failure));
}

// The body of a response that has already failed is read only to keep the connection, up to this much.
constexpr std::uint64_t kFailedBodyLimit = 1024 * 1024;

}  // namespace

class HttpClient::Impl {
public:
    int readTimeout = 0;
    int rowTimeout = 0;
    int maxRedirects = 0;
    std::shared_ptr<const TlsTrust> tls;  // set once https is allowed
    std::shared_ptr<const Cancellation> cancellation;
    std::int64_t contentLength = -1;

    void perform(std::string_view method, std::string_view url, const BodySink* sink, const WorkProgress* progress,
                 const HeadSink* headSink = nullptr);
    void disconnect() {
        m_connection.close();
        m_route.reset();
    }
    void setHostCache(std::shared_ptr<HostCache> hosts) { m_connection.setHostCache(std::move(hosts)); }
    void setTlsSessions(std::shared_ptr<TlsSessions> sessions) { m_connection.setTlsSessions(std::move(sessions)); }
    void shareIdleConnections(std::shared_ptr<IdleConnections> idle) { m_idle = std::move(idle); }
    void setCancellation(std::shared_ptr<const Cancellation> raised) {
        cancellation = std::move(raised);
        m_connection.setCancellation(cancellation.get());
    }
    void setProxies(std::shared_ptr<ProxyList> proxies) {
        disconnect();
        m_routes = RouteFinder(std::move(proxies));
    }
    bool usesProxies() const { return m_routes.usesProxies(); }
    int status() const { return m_lastStatus; }

private:
    void performOnce(std::string_view method, const UrlParts& parts, BodyDelivery& delivery);
    // Whether the request may go again after `error` of `attempt`; the connection is closed and its route given up.
    bool goesAgain(const RequestAttempt& attempt, const HttpError& error, bool connectionLost);
    void connectFor(const UrlParts& url, RequestAttempt& attempt);
    // Connections through a proxy depend on the route as much as on the site: they are never shared.
    bool sharesIdle() const { return m_idle && !m_routes.usesProxies(); }
    void leaveConnection();
    bool carryOnIdle(const std::string& host, const UrlParts& url, bool useTls);
    void exchange(const std::string& request, const UrlParts& url, bool noBody, BodyDelivery& delivery,
                  RequestAttempt& attempt);
    void takeHead(const ResponseHead& head, const UrlParts& url);
    std::chrono::milliseconds limit() const { return std::chrono::milliseconds(std::max(readTimeout, 0)); }

    boost::asio::io_context m_io{1};
    Connection m_connection{m_io};
    RouteFinder m_routes;
    std::unique_ptr<Route> m_route;  // the way the open connection goes; null when none is open
    std::string m_connectedHost;     // lower case
    std::uint16_t m_connectedPort = 0;
    bool m_connectedTls = false;
    std::shared_ptr<IdleConnections> m_idle;  // shared with the run's other clients; null: none
    int m_lastStatus = 0;
    std::optional<std::string> m_lastLocation;
    CookieJar m_cookies;
    // Left unfilled: a run of 512 jobs would otherwise write 32 MiB of zeros before its first request.
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    std::unique_ptr<char[]> m_buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
};

void HttpClient::Impl::perform(std::string_view method, std::string_view url, const BodySink* sink,
                               const WorkProgress* progress, const HeadSink* headSink) {
    contentLength = -1;
    m_lastStatus = 0;
    if (cancellation && cancellation->isCancelled()) {
        disconnect();
        throw RequestCancelled();
    }
    m_connection.setRowDeadline(
        rowTimeout > 0 ? std::optional(std::chrono::steady_clock::now() + std::chrono::milliseconds(rowTimeout))
                       : std::nullopt);
    m_routes.startRow();
    UrlParts parts = prepareAddress(url, tls != nullptr);
    const bool noBody = method == "HEAD";
    if (maxRedirects <= 0) {
        BodyDelivery delivery(sink, noBody ? nullptr : progress, noBody ? nullptr : headSink,
                              addressOf(parts, headSink));
        performOnce(method, parts, delivery);
        if (delivery.failure()) {
            throw HttpError(*delivery.failure());
        }
        return;
    }
    // Every address the request has been sent to, lower case, to tell a loop.
    std::vector<std::string> visited{
        text::asciiLower(parts.scheme + "://" + parts.host + ":" + std::to_string(parts.port) + parts.target)};
    std::vector<std::string> chain;
    for (;;) {
        // Only the last hop's body reaches the caller.
        BodyDelivery delivery(sink, noBody ? nullptr : progress, noBody ? nullptr : headSink,
                              addressOf(parts, headSink));
        try {
            performOnce(method, parts, delivery);
        } catch (const HttpError& e) {
            throw withChain(e.failure(), chain);
        }
        if (!delivery.failure()) {
            return;
        }
        if (m_lastStatus < 300 || m_lastStatus > 399 || !m_lastLocation || m_lastLocation->empty()) {
            throw withChain(*delivery.failure(), chain);
        }
        const std::string next = resolveLocation(parts, *m_lastLocation);
        chain.push_back(next);
        const std::string scheme = schemeOf(next);
        if (scheme == "https" && tls == nullptr) {
            throw withChain({.kind = FailureKind::RedirectHttpsNotEnabled}, chain);
        }
        if (scheme != "http" && scheme != "https") {
            throw withChain({.kind = FailureKind::RedirectSchemeNotAllowed, .scheme = text::gbkToReadableUtf8(scheme)},
                            chain);
        }
        if (static_cast<int>(chain.size()) > maxRedirects) {
            throw withChain({.kind = FailureKind::RedirectLimit}, chain);
        }
        try {
            parts = prepareGbkAddress(next, tls != nullptr);
        } catch (const HttpError& e) {
            throw withChain(e.failure(), chain);
        }
        const std::string key =
            text::asciiLower(parts.scheme + "://" + parts.host + ":" + std::to_string(parts.port) + parts.target);
        if (std::find(visited.begin(), visited.end(), key) != visited.end()) {
            throw withChain({.kind = FailureKind::RedirectLoop}, chain);
        }
        visited.push_back(key);
        contentLength = -1;
    }
}

void HttpClient::Impl::performOnce(std::string_view method, const UrlParts& parts, BodyDelivery& delivery) {
    m_lastStatus = 0;
    m_lastLocation.reset();
    // Without https allowed there is no TLS to keep Secure cookies for: they go as they always did.
    const bool secureChannel = tls == nullptr || isTlsScheme(parts);
    const std::string cookies = m_cookies.headerFor(parts.host, parts.path(), secureChannel);
    const bool noBody = method == "HEAD";
    for (RequestAttempt attempt = RequestAttempt::first();; attempt = RequestAttempt::again()) {
        try {
            connectFor(parts, attempt);
            exchange(m_route->request(method, parts, cookies), parts, noBody, delivery, attempt);
            m_route->answered(m_lastStatus);
            return;
        } catch (const ConnectionLost& e) {
            if (!goesAgain(attempt, e, true)) {
                throw;
            }
        } catch (const HttpError& e) {
            if (!goesAgain(attempt, e, false)) {
                throw;
            }
        } catch (...) {
            disconnect();
            throw;
        }
    }
}

bool HttpClient::Impl::goesAgain(const RequestAttempt& attempt, const HttpError& error, bool connectionLost) {
    m_connection.close();
    if (!m_route) {
        // No route to try: the finder's own failure.
        return false;
    }
    const Verdict verdict = attempt.judge(error.kind(), connectionLost);
    switch (verdict.blame) {
        case Blame::ProxyUnreachable:
        case Blame::ProxyBrokeOff:
            m_routes.failed(*m_route, error.failure(), verdict.blame);
            break;
        case Blame::ProxyAnswer:
            // It answered: it works, and what it said is the row's.
            m_routes.served(*m_route);
            break;
        case Blame::Site:
        case Blame::KeptConnectionGone:
            break;
    }
    m_route.reset();
    return verdict.resend;
}

// Carries on with the kept connection when it goes to the same site, or with one another client left idle, on the
// first attempt; else opens a new one on the next route.
void HttpClient::Impl::connectFor(const UrlParts& url, RequestAttempt& attempt) {
    const std::string host = text::asciiLower(url.host);
    const bool useTls = isTlsScheme(url);
    if (attempt.mayCarryOn() && m_connection.isOpen() && host == m_connectedHost && url.port == m_connectedPort &&
        useTls == m_connectedTls) {
        // Bytes that wait before the request is sent belong to no request (a stray answer, or the close).
        if (!m_connection.hasPendingInput()) {
            attempt.carryOn(m_route->way());
            return;
        }
        m_connection.close();  // out of step: good for no one
    }
    leaveConnection();
    if (attempt.mayCarryOn() && carryOnIdle(host, url, useTls)) {
        attempt.carryOn(RouteWay::Direct);
        return;
    }
    m_route = m_routes.next(useTls);
    attempt.connect(m_route->way());
    m_connectedHost = host;
    m_connectedPort = url.port;
    m_connectedTls = useTls;
    m_route->connect(m_connection, url, limit());
    attempt.reach(RequestAttempt::Stage::Tunnel);
    m_route->openTunnel(m_connection, url, limit());
    m_routes.opened(*m_route);
    if (useTls) {
        attempt.reach(RequestAttempt::Stage::Tls);
        m_connection.startTls(tls->context(), url.resolvableHost(),
                              TlsSessions::keyOf(host, url.port, m_route->identity()), limit());
    }
}

// The kept connection goes to the run's idle ones, for a client whose request goes to its site; without them it is
// closed.
void HttpClient::Impl::leaveConnection() {
    if (sharesIdle() && m_connection.isOpen()) {
        m_idle->park(IdleConnections::siteKey(m_connectedHost, m_connectedPort, m_connectedTls),
                     m_connection.release());
    }
    disconnect();
}

// Takes up a connection to the site of `url` that another client of the run left, if one is still good.
bool HttpClient::Impl::carryOnIdle(const std::string& host, const UrlParts& url, bool useTls) {
    if (!sharesIdle()) {
        return false;
    }
    const std::string site = IdleConnections::siteKey(host, url.port, useTls);
    while (std::optional<IdleConnection> idle = m_idle->take(site)) {
        m_connection.adopt(std::move(*idle));
        if (!m_connection.hasPendingInput()) {
            m_route = std::make_unique<DirectRoute>();
            m_connectedHost = host;
            m_connectedPort = url.port;
            m_connectedTls = useTls;
            return true;
        }
        m_connection.close();
    }
    return false;
}

// Sends the request and reads its answer, telling `attempt` each stage it comes to. Throws HttpError (ConnectionLost
// when the peer closed or reset) unless the answer was read, or its status already failed the request.
void HttpClient::Impl::exchange(const std::string& request, const UrlParts& url, bool noBody, BodyDelivery& delivery,
                                RequestAttempt& attempt) {
    attempt.reach(RequestAttempt::Stage::Send);
    m_connection.send(request);
    attempt.reach(RequestAttempt::Stage::AwaitHead);
    ResponseReceiver receiver(noBody, delivery);
    bool headTaken = false;
    // Cookies and the length count as soon as the head is in, whatever happens to the body.
    const auto takeHeadOnce = [&] {
        if (!headTaken && receiver.headDone()) {
            headTaken = true;
            attempt.reach(RequestAttempt::Stage::Body);
            m_routes.served(*m_route);
            takeHead(receiver.head(), url);
        }
    };
    try {
        while (!receiver.done()) {
            const std::size_t received = m_connection.receive(m_buffer.get(), kBufferBytes, limit());
            if (received == 0) {
                m_connection.close();
                receiver.feedEnd();
                break;
            }
            attempt.reach(RequestAttempt::Stage::Head);
            receiver.feed(std::string_view(m_buffer.get(), received));
            takeHeadOnce();
            delivery.afterRead();
            if (delivery.failure() && (receiver.bodyUntilClose() || receiver.bodyBytes() > kFailedBodyLimit)) {
                // Reading a failed response further would only wait for the server to close or stop.
                m_connection.close();
                return;
            }
            if (!delivery.failure() && !delivery.keepsBody() && receiver.bodyBytes() > kThrownAwayBodyLimit) {
                m_connection.close();
                throw HttpError(FailureKind::ResponseTooLarge);
            }
        }
    } catch (const HttpError&) {
        takeHeadOnce();
        if (!delivery.failure()) {
            throw;
        }
        // The body of a failed response went wrong: its status stays the reason.
        m_connection.close();
        return;
    }
    const int status = receiver.head().status;
    if (receiver.head().connectionClose || receiver.bodyUntilClose() || receiver.extraBytes() ||
        (status > 100 && status < 200)) {
        m_connection.close();
    }
}

void HttpClient::Impl::takeHead(const ResponseHead& head, const UrlParts& url) {
    contentLength = contentLengthOf(head);
    m_lastStatus = head.status;
    m_lastLocation = head.location;
    for (const std::string& setCookie : head.setCookies) {
        m_cookies.take(setCookie, url.host, url.path());
    }
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::setReadTimeout(int milliseconds) {
    m_impl->readTimeout = milliseconds;
}

int HttpClient::readTimeout() const {
    return m_impl->readTimeout;
}

void HttpClient::setRowTimeout(int milliseconds) {
    m_impl->rowTimeout = std::max(milliseconds, 0);
}

int HttpClient::rowTimeout() const {
    return m_impl->rowTimeout;
}

void HttpClient::setHostCache(std::shared_ptr<HostCache> hosts) {
    m_impl->setHostCache(std::move(hosts));
}

void HttpClient::setTlsSessions(std::shared_ptr<TlsSessions> sessions) {
    m_impl->setTlsSessions(std::move(sessions));
}

void HttpClient::shareIdleConnections(std::shared_ptr<IdleConnections> idle) {
    m_impl->shareIdleConnections(std::move(idle));
}

void HttpClient::allowHttps(const std::string& caFile) {
    allowHttps(TlsTrust::load(caFile));
}

void HttpClient::allowHttps(std::shared_ptr<const TlsTrust> trust) {
    m_impl->disconnect();
    m_impl->tls = std::move(trust);
}

bool HttpClient::httpsAllowed() const {
    return m_impl->tls != nullptr;
}

void HttpClient::setMaxRedirects(int count) {
    m_impl->maxRedirects = std::max(count, 0);
}

int HttpClient::maxRedirects() const {
    return m_impl->maxRedirects;
}

void HttpClient::get(std::string_view url) {
    m_impl->perform("GET", url, nullptr, nullptr);
}

void HttpClient::get(std::string_view url, const BodySink& sink, const WorkProgress& progress) {
    m_impl->perform("GET", url, &sink, &progress);
}

void HttpClient::get(std::string_view url, const HeadSink& head, const BodySink& sink, const WorkProgress& progress) {
    m_impl->perform("GET", url, &sink, &progress, &head);
}

void HttpClient::head(std::string_view url) {
    m_impl->perform("HEAD", url, nullptr, nullptr);
}

std::int64_t HttpClient::contentLength() const {
    return m_impl->contentLength;
}

int HttpClient::status() const {
    return m_impl->status();
}

void HttpClient::setProxies(std::shared_ptr<ProxyList> proxies) {
    m_impl->setProxies(std::move(proxies));
}

bool HttpClient::usesProxies() const {
    return m_impl->usesProxies();
}

void HttpClient::setCancellation(std::shared_ptr<const Cancellation> cancellation) {
    m_impl->setCancellation(std::move(cancellation));
}

const std::shared_ptr<const Cancellation>& HttpClient::cancellation() const {
    return m_impl->cancellation;
}

void HttpClient::disconnect() {
    m_impl->disconnect();
}

}  // namespace mervosk::http
