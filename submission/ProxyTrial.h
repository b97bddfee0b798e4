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
    /// The request got through: any answer of the site counts, only the proxy's own failures do not.
    bool works = false;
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
