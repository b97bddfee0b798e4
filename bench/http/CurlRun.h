// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mervosk::bench {

struct CurlRun {
    double seconds = 0;
    double cpuSeconds = 0;   // user + system of the curl process
    bool succeeded = false;  // every request answered with a success
};

/// One curl process fetching `urls` one after another, bodies to /dev/null, the list given in a config
/// file. std::nullopt when curl is not installed.
std::optional<CurlRun> runCurl(const std::vector<std::string>& urls);

}  // namespace mervosk::bench
