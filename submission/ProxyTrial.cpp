// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ProxyTrial.h"

#include "platform/http/Cancellation.h"
#include "platform/http/HttpClient.h"
#include "platform/http/RequestCancelled.h"
#include "platform/http/routes/ProxyList.h"
#include "submission/ProxyLines.h"
#include "submission/RunClient.h"

namespace mervosk::submission {

std::vector<ProxyTrial> tryProxies(const std::vector<std::string>& proxies, const std::string& url,
                                   const RunSettings& settings,
                                   const std::shared_ptr<const http::Cancellation>& cancellation) {
    // A copy with no proxies, so configureRunClient cannot route through the run's list. Each
    // trial then sets its one proxy alone.
    RunSettings alone = settings;
    alone.proxies.clear();
    std::vector<ProxyTrial> trials;
    for (const std::string& proxy : proxies) {
        // Looked at between trials; a cancel during a trial surfaces as RequestCancelled below.
        // Either way the untried proxies get no entry.
        if (cancellation && cancellation->isCancelled()) {
            break;
        }
        ProxyTrial trial;
        trial.proxy = proxy;
        try {
            http::HttpClient client;
            client.setCancellation(cancellation);
            configureRunClient(client, alone);
            // An unusable proxy makes checkedProxies throw ProxyListError. It is caught below as
            // std::exception, its words become the reason, and works stays false.
            client.setProxies(std::make_shared<http::ProxyList>(checkedProxies({proxy})));
            try {
                client.get(url);
            } catch (const http::HttpError& e) {
                trial.reason = e.what();
                trial.failure = e.failure();
            }
            // A status proves the request went through and back; a silence or a broken answer proves nothing.
            trial.status = client.status();
            // For example, a 404 that came back through the proxy counts as working, while a proxy
            // failure kind does not, even with a status.
            trial.works = trial.status != 0 && !http::isProxyFailure(trial.failure.kind);
        } catch (const http::RequestCancelled&) {
            break;
        } catch (const std::exception& e) {
            trial.reason = e.what();
        }
        trials.push_back(std::move(trial));
    }
    return trials;
}

}  // namespace mervosk::submission
