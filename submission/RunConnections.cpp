// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunConnections.h"

#include <chrono>
#include <utility>

namespace mervosk::submission {
namespace {

// Under the shortest time common servers keep an idle connection (5 s): one they close meanwhile is seen before
// the request goes out, one that closes as it goes out is connected anew.
constexpr std::chrono::milliseconds kLongestIdle{4000};

}  // namespace

RunConnections RunConnections::forJobs(int jobs, std::shared_ptr<http::NameResolver> resolver) {
    RunConnections shared{.hosts = resolver ? std::make_shared<http::HostCache>(std::move(resolver))
                                            : std::make_shared<http::HostCache>(),
                          .tlsSessions = std::make_shared<http::TlsSessions>(),
                          .idle = nullptr};
    if (jobs > 1) {
        // Half a connection idle per worker at most: with every worker's own, 512 jobs stay within the usual limit
        // of 1,024 open files.
        shared.idle = std::make_shared<http::IdleConnections>(static_cast<std::size_t>(jobs / 2), kLongestIdle);
    }
    return shared;
}

}  // namespace mervosk::submission
