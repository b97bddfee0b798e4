// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <vector>

namespace mervosk::submission {

/// One robots.txt file and a page's path and query, with whether a crawler that searches for pages may fetch it.
struct RobotsCase {
    const char* name;
    std::string robotsTxt;
    std::string path;
    bool allowed;
};

/// Cases that every reader of RFC 9309 judges alike; another parser is compared with ours on them.
const std::vector<RobotsCase>& sharedRobotsCases();

}  // namespace mervosk::submission
