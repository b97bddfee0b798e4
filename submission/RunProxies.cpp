// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunProxies.h"

#include "submission/ProxyLines.h"

namespace mervosk::submission {

RunProxies RunProxies::of(const RunSetup& setup) {
    RunProxies proxies;
    if (setup.settings.proxies.empty()) {
        return proxies;
    }
    try {
        std::weak_ptr<RunNotices> notices = proxies.notices;
        proxies.list = std::make_shared<http::ProxyList>(
            checkedProxies(setup.settings.proxies),
            [notices](const http::Proxy& proxy, std::size_t stillInUse, http::ProxyList::Fault fault) {
                try {
                    if (const std::shared_ptr<RunNotices> kept = notices.lock()) {
                        kept->add(leftOutNotice(proxy, stillInUse, fault));
                    }
                } catch (...) {
                    // Only a notice is lost; the run goes on.
                }
            });
    } catch (...) {
        proxies.list.reset();
        proxies.failure = std::current_exception();
    }
    return proxies;
}

std::string leftOutNotice(const http::Proxy& proxy, std::size_t stillInUse, http::ProxyList::Fault fault) {
    std::string notice = "代理 " + proxy.display() + " 连续 " + std::to_string(http::ProxyList::kUnreachableLimit) +
                         (fault == http::ProxyList::Fault::Unreachable ? " 次无法连接" : " 次中途断开") +
                         "，本次运行不再使用";
    if (stillInUse == 0) {
        notice += "；已没有可用的代理，其余请求都将失败";
    }
    return notice;
}

}  // namespace mervosk::submission
