// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "platform/http/BodyDelivery.h"
#include "platform/http/Connection.h"
#include "platform/http/ConnectionLost.h"
#include "platform/http/CookieJar.h"
#include "platform/http/Outcome.h"
#include "platform/http/RequestWriter.h"
#include "platform/http/ResponseReceiver.h"
#include "platform/http/UrlParts.h"
#include "platform/text/Gbk.h"

namespace mervosk::http {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Everything that can be refused before a byte is sent.
UrlParts prepareAddress(std::string_view url) {
    if (url.empty()) {
        throw HttpError("empty address");
    }
    // A line break would end the request line early and let the address write headers of its own.
    if (url.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw HttpError("address contains a line break");
    }
    std::string gbk;
    try {
        gbk = text::utf8ToGbk(url);
    } catch (const text::ConversionError&) {
        throw HttpError("address has a character GBK cannot hold");
    }
    UrlParts parts = splitUrl(gbk);
    const std::string scheme = lower(parts.scheme);
    if (scheme == "https") {
        throw HttpError("https not supported");
    }
    if (scheme != "http") {
        throw HttpError("scheme \"" + text::gbkToUtf8(parts.scheme) + "\" not supported");
    }
    return parts;
}

// The body of a response that has already failed is read only to keep the connection, up to this much.
constexpr std::uint64_t kFailedBodyLimit = 1024 * 1024;
// A body nobody keeps may be this large; past it the server is taken to send forever.
constexpr std::uint64_t kThrownAwayBodyLimit = 1024ULL * 1024 * 1024;

}  // namespace

class HttpClient::Impl {
public:
    int readTimeout = 0;
    std::int64_t contentLength = -1;

    void perform(std::string_view method, std::string_view url, const BodySink* sink, const WorkProgress* progress);
    void disconnect() { m_connection.close(); }

private:
    bool connectFor(const UrlParts& url);
    bool exchange(const std::string& request, const UrlParts& url, bool noBody, BodyDelivery& delivery,
                  bool mayReconnect);
    void takeHead(const ResponseHead& head, const UrlParts& url);
    std::chrono::milliseconds limit() const { return std::chrono::milliseconds(std::max(readTimeout, 0)); }

    boost::asio::io_context m_io{1};
    Connection m_connection{m_io};
    std::string m_connectedHost;  // lower case
    std::uint16_t m_connectedPort = 0;
    CookieJar m_cookies;
    std::vector<char> m_buffer = std::vector<char>(64 * 1024);
};

void HttpClient::Impl::perform(std::string_view method, std::string_view url, const BodySink* sink,
                               const WorkProgress* progress) {
    contentLength = -1;
    const UrlParts parts = prepareAddress(url);
    const std::string request = writeRequest(method, parts, m_cookies.headerFor(parts.host, parts.path()));
    const bool noBody = method == "HEAD";
    BodyDelivery delivery(sink, noBody ? nullptr : progress);
    for (int attempt = 0;; ++attempt) {
        const bool reused = connectFor(parts);
        try {
            if (exchange(request, parts, noBody, delivery, reused && attempt == 0)) {
                break;
            }
        } catch (...) {
            m_connection.close();
            throw;
        }
        // The kept connection had been closed by the server meanwhile: connect anew, once.
        m_connection.close();
    }
    if (delivery.failure()) {
        throw HttpError(*delivery.failure());
    }
}

bool HttpClient::Impl::connectFor(const UrlParts& url) {
    const std::string host = lower(url.host);
    if (m_connection.isOpen() && host == m_connectedHost && url.port == m_connectedPort) {
        // Bytes that wait before the request is sent belong to no request (a stray answer, or the close).
        if (!m_connection.hasPendingInput()) {
            return true;
        }
        m_connection.close();
    }
    m_connection.open(url.resolvableHost(), url.port, limit());
    m_connectedHost = host;
    m_connectedPort = url.port;
    return false;
}

// Returns false when a kept connection ended before any byte of the response, so that it is worth
// connecting anew; `mayReconnect` says whether that is allowed.
bool HttpClient::Impl::exchange(const std::string& request, const UrlParts& url, bool noBody, BodyDelivery& delivery,
                                bool mayReconnect) {
    try {
        m_connection.send(request);
    } catch (const ConnectionLost&) {
        if (mayReconnect) {
            return false;
        }
        throw;
    }
    ResponseReceiver receiver(noBody, delivery);
    bool anyByte = false;
    bool headTaken = false;
    // Cookies and the length count as soon as the head is in, whatever happens to the body.
    const auto takeHeadOnce = [&] {
        if (!headTaken && receiver.headDone()) {
            headTaken = true;
            takeHead(receiver.head(), url);
        }
    };
    try {
        while (!receiver.done()) {
            std::size_t received = 0;
            try {
                received = m_connection.receive(m_buffer.data(), m_buffer.size(), limit());
            } catch (const ConnectionLost&) {
                if (mayReconnect && !anyByte) {
                    return false;
                }
                throw;
            }
            if (received == 0) {
                if (mayReconnect && !anyByte) {
                    return false;
                }
                m_connection.close();
                receiver.feedEnd();
                break;
            }
            anyByte = true;
            receiver.feed(std::string_view(m_buffer.data(), received));
            takeHeadOnce();
            delivery.afterRead();
            if (delivery.failure() && (receiver.bodyUntilClose() || receiver.bodyBytes() > kFailedBodyLimit)) {
                // Reading a failed response further would only wait for the server to close or stop.
                m_connection.close();
                return true;
            }
            if (!delivery.failure() && !delivery.keepsBody() && receiver.bodyBytes() > kThrownAwayBodyLimit) {
                m_connection.close();
                throw HttpError("response too large");
            }
        }
    } catch (const HttpError&) {
        takeHeadOnce();
        if (!delivery.failure()) {
            throw;
        }
        // The body of a failed response went wrong: its status stays the reason.
        m_connection.close();
        return true;
    }
    const int status = receiver.head().status;
    if (receiver.head().connectionClose || receiver.bodyUntilClose() || receiver.extraBytes() ||
        (status > 100 && status < 200)) {
        m_connection.close();
    }
    return true;
}

void HttpClient::Impl::takeHead(const ResponseHead& head, const UrlParts& url) {
    contentLength = contentLengthOf(head);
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

void HttpClient::get(std::string_view url) {
    m_impl->perform("GET", url, nullptr, nullptr);
}

void HttpClient::get(std::string_view url, const BodySink& sink, const WorkProgress& progress) {
    m_impl->perform("GET", url, &sink, &progress);
}

void HttpClient::head(std::string_view url) {
    m_impl->perform("HEAD", url, nullptr, nullptr);
}

std::int64_t HttpClient::contentLength() const {
    return m_impl->contentLength;
}

void HttpClient::disconnect() {
    m_impl->disconnect();
}

}  // namespace mervosk::http
