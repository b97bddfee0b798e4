// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>

#include "platform/http/IdleConnections.h"
#include "platform/http/names/HostCache.h"
#include "platform/http/tls/TlsSessions.h"

namespace mervosk::submission {

/// What the workers of one run share about their connections: each host is looked up once, whichever worker asks
/// first; a new connection to a site another has shaken hands with resumes that session; and with more than one
/// worker, a kept connection a worker leaves for another site is taken up by the next worker that goes there.
struct RunConnections {
    std::shared_ptr<http::HostCache> hosts;
    std::shared_ptr<http::TlsSessions> tlsSessions;
    std::shared_ptr<http::IdleConnections> idle;  // null with one worker: it closes what it leaves, as it always did

    /// Names are looked up through `resolver` (null: the system's).
    static RunConnections forJobs(int jobs, std::shared_ptr<http::NameResolver> resolver = nullptr);
};

}  // namespace mervosk::submission
