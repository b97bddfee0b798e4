// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mervosk::http {

class HostLookup;
class NameResolver;

/// The names a run has looked up, shared by all its clients: each host is looked up once, by whichever client
/// needs it first, while the others needing it wait for that one lookup and those needing another host go on.
/// A failed lookup is forgotten, so the next request for the host asks again. Names count without regard to case.
class HostCache {
public:
    /// `resolver` answers every lookup (the system's by default; a test gives its own).
    explicit HostCache(std::shared_ptr<NameResolver> resolver);
    HostCache();

    /// The lookup of `host`, done or under way.
    std::shared_ptr<HostLookup> lookUp(const std::string& host);

private:
    std::shared_ptr<NameResolver> m_resolver;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<HostLookup>> m_lookups;
};

}  // namespace mervosk::http
