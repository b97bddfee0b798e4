// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunClient.h"

namespace mervosk::submission {

void configureRunClient(http::HttpClient& client, const RunSettings& settings,
                        const std::shared_ptr<const http::TlsTrust>& trust) {
    client.setReadTimeout(settings.timeoutMs);
    client.setMaxRedirects(settings.maxRedirects);
    // Once is enough: allowing again would drop the kept connection.
    if (settings.https && !client.httpsAllowed()) {
        if (trust) {
            client.allowHttps(trust);
        } else {
            client.allowHttps(settings.caFile);
        }
    }
}

}  // namespace mervosk::submission
