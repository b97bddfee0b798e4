// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/RequestWriter.h"

namespace mervosk::http {
namespace {

bool isTls(const UrlParts& url) {
    // A scheme counts as TLS when it has five characters and the last is s or S, so "https" and
    // "HTTPS" both do; this only picks the default port.
    return url.scheme.size() == 5 && (url.scheme[4] == 's' || url.scheme[4] == 'S');
}

// The host as Host names it: ":port" only when not the scheme's own.
std::string hostField(const UrlParts& url) {
    std::string host = url.host;
    // Example: http with port 8080 gives "h:8080", http with 80 gives "h".
    if (url.port != (isTls(url) ? 443 : 80)) {
        host.append(":").append(std::to_string(url.port));
    }
    return host;
}

std::string write(std::string_view method, std::string_view absolutePrefix, const UrlParts& url,
                  std::string_view cookies, std::string_view proxyAuthorization) {
    const std::string host = hostField(url);
    std::string request;
    // The host is counted twice because in absolute form it appears in the request line as well as
    // in Host.
    request.reserve(160 + absolutePrefix.size() + url.target.size() + 2 * host.size() + cookies.size() +
                    proxyAuthorization.size());
    request.append(method).append(" ").append(absolutePrefix).append(url.target).append(" HTTP/1.1\r\n");
    request.append("Content-Type: text/html\r\n");
    request.append("Host: ").append(host).append("\r\n");
    request.append("Accept: text/html, */*\r\n");
    request.append("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n");
    // Cookie and Proxy-Authorization lines are written only when non-empty; the empty line ends
    // the head and no body follows.
    if (!cookies.empty()) {
        request.append("Cookie: ").append(cookies).append("\r\n");
    }
    if (!proxyAuthorization.empty()) {
        request.append("Proxy-Authorization: ").append(proxyAuthorization).append("\r\n");
    }
    request.append("\r\n");
    return request;
}

}  // namespace

std::string writeRequest(std::string_view method, const UrlParts& url, std::string_view cookies) {
    return write(method, {}, url, cookies, {});
}

std::string writeProxiedRequest(std::string_view method, const UrlParts& url, std::string_view cookies,
                                std::string_view proxyAuthorization) {
    return write(method, "http://" + hostField(url), url, cookies, proxyAuthorization);
}

}  // namespace mervosk::http
