// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunClient.h"

namespace mervosk::submission {

void configureRunClient(http::HttpClient& client, const RunSetup& setup) {
    client.setReadTimeout(setup.readTimeoutMs);
    client.setMaxRedirects(setup.maxRedirects);
    // Once is enough: allowing again would drop the kept connection.
    if (setup.https && !client.httpsAllowed()) {
        client.allowHttps(setup.caFile);
    }
}

}  // namespace mervosk::submission
