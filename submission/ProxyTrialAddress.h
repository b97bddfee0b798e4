// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <string>

namespace mervosk::submission {

class TemplateStore;

/// What the trial of the proxies may request, gathered where the window's state is read.
struct ProxyTrialSource {
    std::shared_ptr<TemplateStore> store;  ///< a store of its own (TemplateStore::freshCopy); null: none
    std::string domain;                    ///< as the user typed it
    std::string homePage;
};

/// The address the trial requests, and where it came from.
struct ProxyTrialAddress {
    enum class From { FirstTemplate, HomePage };

    std::string url;
    From from = From::HomePage;
};

/// The first template of the store (in the run's order, newest first) formed with the typed domain, whose address a
/// run would request (http, or https when `httpsAllowed`): a site the user's own run goes to, so that its answer says
/// whether a proxy carries requests. Else, with no domain, no store, a store that cannot be read or no such
/// template, the home page. Reads the store on the calling thread.
ProxyTrialAddress proxyTrialAddress(const ProxyTrialSource& source, bool httpsAllowed);

}  // namespace mervosk::submission
