// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/DirectRoute.h"

#include "platform/http/Connection.h"
#include "platform/http/RequestWriter.h"

namespace mervosk::http {

void DirectRoute::connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) {
    // Dials the site's own host and port within `limit`; nothing stands between, so any failure
    // here is the site's.
    connection.open(url.resolvableHost(), url.port, limit);
}

std::string DirectRoute::request(std::string_view method, const UrlParts& url, std::string_view cookies) const {
    // No proxy credentials are added, unlike on the absolute-form route.
    return writeRequest(method, url, cookies);
}

}  // namespace mervosk::http
