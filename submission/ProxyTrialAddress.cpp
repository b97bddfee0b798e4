// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ProxyTrialAddress.h"

#include "platform/text/AsciiCase.h"
#include "submission/AddressForming.h"
#include "submission/TemplateStore.h"

namespace mervosk::submission {
namespace {

bool requestable(const std::string& url, bool httpsAllowed) {
    const std::string lower = text::asciiLower(url.substr(0, 8));
    return lower.starts_with("http://") || (httpsAllowed && lower.starts_with("https://"));
}

}  // namespace

ProxyTrialAddress proxyTrialAddress(const ProxyTrialSource& source, bool httpsAllowed) {
    const ProxyTrialAddress home{source.homePage, ProxyTrialAddress::From::HomePage};
    if (source.domain.empty() || !source.store) {
        return home;
    }
    TemplateStore& store = *source.store;
    // A damaged store is the run's to tell; here the home page simply stands in.
    store.setWarningSink({});
    try {
        store.openTemplateList();
        for (; !store.atEnd(); store.next()) {
            std::string url;
            try {
                url = formAddress(store.currentTemplate(), source.domain);
            } catch (const StoreError&) {
                continue;  // a Null template has no address
            }
            if (requestable(url, httpsAllowed)) {
                store.closeTemplateList();
                return {std::move(url), ProxyTrialAddress::From::FirstTemplate};
            }
        }
        store.closeTemplateList();
    } catch (const StoreError&) {
        // The home page stands in.
    }
    return home;
}

}  // namespace mervosk::submission
