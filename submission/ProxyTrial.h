// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/http/Failure.h"
#include "submission/RunSettings.h"

namespace mervosk::http {
class Cancellation;
}

namespace mervosk::submission {

/// Whether one proxy carried a request.
struct ProxyTrial {
    std::string proxy;  ///< as the user wrote it
    /// An HTTP status came back through it: any status of the site counts, a success or not; the proxy's own
    /// failures and a request that got no answer at all do not.
    bool works = false;
    int status = 0;      ///< the status that came back; 0 when none did
    std::string reason;  ///< why not, or what the site answered when it was no success; empty for a success
    http::Failure failure{};
};

/// Requests `url` once through each of `proxies` alone, with the limits, https and certificates of `settings` (its
/// proxies are not looked at), for a user to see which ones work. Blocking: call off the GUI thread. A proxy that
/// cannot be used gets its ProxyListError's words; once `cancellation` is raised, the rest are not tried
/// (and left out of the result).
std::vector<ProxyTrial> tryProxies(const std::vector<std::string>& proxies, const std::string& url,
                                   const RunSettings& settings,
                                   const std::shared_ptr<const http::Cancellation>& cancellation = nullptr);

}  // namespace mervosk::submission
