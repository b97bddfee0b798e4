// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>

namespace mervosk::bench {

struct WrkRun {
    double requestsPerSecond = 0;
    double cpuSecondsPerRequest = 0;  // wrk's own processor time
};

/// `wrk -t1 -c1`: one connection, one request at a time, the most one sequential client can do.
/// Its figures over `seconds`, or nothing when wrk is not installed or gave no figure.
std::optional<WrkRun> runWrk(const std::string& url, int seconds);

}  // namespace mervosk::bench
