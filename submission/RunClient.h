// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>

#include "platform/http/HttpClient.h"
#include "platform/http/routes/ProxyList.h"
#include "platform/http/tls/TlsTrust.h"
#include "submission/RunSettings.h"

namespace mervosk::submission {

/// Gives `client` the limits and options `settings` ask for; with https on, the certificates of `trust`,
/// or, without one, certificates loaded for this client alone. Throws HttpError when they cannot be loaded.
/// With proxies set, the run's shared `proxies`, or, without one, a list of the settings' proxies for this client
/// alone (throws ProxyListError when one cannot be used).
void configureRunClient(http::HttpClient& client, const RunSettings& settings,
                        const std::shared_ptr<const http::TlsTrust>& trust = nullptr,
                        const std::shared_ptr<http::ProxyList>& proxies = nullptr);

}  // namespace mervosk::submission
