// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/routes/Route.h"

namespace mervosk::http {

/// Straight to the site: every failure is the site's.
class DirectRoute final : public Route {
public:
    RouteWay way() const override { return RouteWay::Direct; }
    void connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const override;
};

}  // namespace mervosk::http
