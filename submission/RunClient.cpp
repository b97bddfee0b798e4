// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunClient.h"

#include "submission/ProxyLines.h"

namespace mervosk::submission {

void configureRunClient(http::HttpClient& client, const RunSettings& settings,
                        const std::shared_ptr<const http::TlsTrust>& trust,
                        const std::shared_ptr<http::ProxyList>& proxies) {
    client.setReadTimeout(settings.timeoutMs);
    client.setRowTimeout(settings.rowTimeoutMs);
    client.setMaxRedirects(settings.maxRedirects);
    // Once is enough: allowing again would drop the kept connection.
    if (settings.https && !client.httpsAllowed()) {
        if (trust) {
            client.allowHttps(trust);
        } else {
            client.allowHttps(settings.caFile);
        }
    }
    if (!settings.proxies.empty() && !client.usesProxies()) {
        client.setProxies(proxies ? proxies : std::make_shared<http::ProxyList>(checkedProxies(settings.proxies)));
    }
}

}  // namespace mervosk::submission
