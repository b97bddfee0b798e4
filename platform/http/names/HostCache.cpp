// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/names/HostCache.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "platform/http/names/HostLookup.h"
#include "platform/http/names/NameResolver.h"
#include "platform/text/AsciiCase.h"

namespace mervosk::http {

struct HostCache::Names {
    explicit Names(std::shared_ptr<NameResolver> names) : resolver(std::move(names)) {}

    // Keeps what `lookup` of `key` found, once it is done, and lets the lookup go. Under the lock.
    void settle(const std::string& key, const HostLookup& lookup) {
        const auto found = underWay.find(key);
        if (found == underWay.end() || found->second.get() != &lookup) {
            return;  // a later lookup of the name took its place
        }
        underWay.erase(found);
        if (!lookup.failed()) {
            answers[key] = lookup.addresses();
        }
    }

    const std::shared_ptr<NameResolver> resolver;
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::vector<boost::asio::ip::address>> answers;
    std::unordered_map<std::string, std::shared_ptr<HostLookup>> underWay;
};

HostCache::HostCache(std::shared_ptr<NameResolver> resolver) : m_names(std::make_shared<Names>(std::move(resolver))) {}

HostCache::HostCache() : HostCache(systemResolver()) {}

HostCache::~HostCache() = default;

std::shared_ptr<HostLookup> HostCache::lookUp(const std::string& host) {
    std::string key = text::asciiLower(host);
    const std::lock_guard lock(m_names->mutex);
    if (const auto answer = m_names->answers.find(key); answer != m_names->answers.end()) {
        return HostLookup::answered(answer->second);
    }
    if (const auto going = m_names->underWay.find(key); going != m_names->underWay.end() && !going->second->failed()) {
        return going->second;
    }
    // Started under the lock, so that two clients never look the same name up twice; the lookup itself runs on its
    // own thread and holds nobody. Its end takes the lock, so it finds itself under way here.
    const std::weak_ptr<Names> names = m_names;
    std::shared_ptr<HostLookup> lookup =
        HostLookup::start(m_names->resolver, key, [names, key](const HostLookup& finished) {
            if (const std::shared_ptr<Names> alive = names.lock()) {
                const std::lock_guard settling(alive->mutex);
                alive->settle(key, finished);
            }
        });
    m_names->underWay[key] = lookup;
    if (lookup->done()) {
        m_names->settle(key, *lookup);
    }
    return lookup;
}

std::size_t HostCache::underWay() const {
    const std::lock_guard lock(m_names->mutex);
    return m_names->underWay.size();
}

}  // namespace mervosk::http
