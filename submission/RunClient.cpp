// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunClient.h"

namespace mervosk::submission {

void configureRunClient(http::HttpClient& client, const RunSetup& setup) {
    const RunSettings& settings = setup.settings;
    client.setReadTimeout(settings.timeoutMs);
    client.setMaxRedirects(settings.maxRedirects);
    // Once is enough: allowing again would drop the kept connection.
    if (settings.https && !client.httpsAllowed()) {
        client.allowHttps(settings.caFile);
    }
}

}  // namespace mervosk::submission
