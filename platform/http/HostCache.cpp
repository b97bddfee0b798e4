// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/HostCache.h"

#include "platform/http/HostLookup.h"
#include "platform/http/NameResolver.h"
#include "platform/text/AsciiCase.h"

namespace mervosk::http {

HostCache::HostCache(std::shared_ptr<NameResolver> resolver) : m_resolver(std::move(resolver)) {}

HostCache::HostCache() : HostCache(systemResolver()) {}

std::shared_ptr<HostLookup> HostCache::lookUp(const std::string& host) {
    const std::string key = text::asciiLower(host);
    const std::lock_guard lock(m_mutex);
    std::shared_ptr<HostLookup>& lookup = m_lookups[key];
    if (!lookup || lookup->failed()) {
        // Started under the lock, so that two clients never look the same name up twice; the lookup itself runs
        // on its own thread and holds nobody.
        lookup = HostLookup::start(m_resolver, key);
    }
    return lookup;
}

}  // namespace mervosk::http
