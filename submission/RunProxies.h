// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "platform/http/routes/ProxyList.h"
#include "submission/RunNotices.h"
#include "submission/RunSetup.h"

namespace mervosk::submission {

/// The proxies every client of one run takes in turn, read once when the run starts, or why they could not be;
/// and the notices of proxies left out, for the next row reported.
struct RunProxies {
    std::shared_ptr<http::ProxyList> list;  ///< null without proxies, or when one cannot be used
    std::exception_ptr failure;             ///< a ProxyListError when one cannot be used
    std::shared_ptr<RunNotices> notices = std::make_shared<RunNotices>();

    /// Those of the setup's settings. Never throws.
    static RunProxies of(const RunSetup& setup);
};

/// "代理 socks5://10.0.0.7:1080 连续 3 次无法连接，本次运行不再使用" (or "连续 3 次中途断开" for a proxy that took
/// requests and broke off), and when it was the last one, that every later request fails. Names the proxy without
/// its user and password.
std::string leftOutNotice(const http::Proxy& proxy, std::size_t stillInUse, http::ProxyList::Fault fault);

}  // namespace mervosk::submission
