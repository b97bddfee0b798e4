// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace mervosk::http {

class HostLookup;
class NameResolver;

/// The names a run has looked up, shared by all its clients: each host is looked up once, by whichever client
/// needs it first, while the others needing it wait for that one lookup and those needing another host go on.
/// Only the addresses found are kept: a lookup's thread and descriptor end with it, however many hosts a run
/// meets. A failed lookup is forgotten, so the next request for the host asks again. Names count without regard
/// to case.
class HostCache {
public:
    /// `resolver` answers every lookup (the system's by default; a test gives its own).
    explicit HostCache(std::shared_ptr<NameResolver> resolver);
    HostCache();
    ~HostCache();
    HostCache(const HostCache&) = delete;
    HostCache& operator=(const HostCache&) = delete;

    /// The lookup of `host`, done or under way.
    std::shared_ptr<HostLookup> lookUp(const std::string& host);
    /// How many lookups are under way, started here and not yet done.
    std::size_t underWay() const;

private:
    struct Names;
    // Shared with the lookups' threads, which may outlive the cache.
    std::shared_ptr<Names> m_names;
};

}  // namespace mervosk::http
