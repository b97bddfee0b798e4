// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/RequestWriter.h"

namespace mervosk::http {

std::string writeRequest(std::string_view method, const UrlParts& url, std::string_view cookies) {
    std::string request;
    request.reserve(160 + url.target.size() + url.host.size() + cookies.size());
    request.append(method).append(" ").append(url.target).append(" HTTP/1.1\r\n");
    request.append("Content-Type: text/html\r\n");
    request.append("Host: ").append(url.host);
    const bool tls = url.scheme.size() == 5 && (url.scheme[4] == 's' || url.scheme[4] == 'S');
    if (url.port != (tls ? 443 : 80)) {
        request.append(":").append(std::to_string(url.port));
    }
    request.append("\r\n");
    request.append("Accept: text/html, */*\r\n");
    request.append("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n");
    if (!cookies.empty()) {
        request.append("Cookie: ").append(cookies).append("\r\n");
    }
    request.append("\r\n");
    return request;
}

}  // namespace mervosk::http
