// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <sys/resource.h>

#include <algorithm>

namespace mervosk::testsupport {

/// Lets this process hold at least `wanted` descriptors, as far as the hard limit allows: a test that is both the
/// client and the server of hundreds of connections needs twice as many as the program would.
inline void raiseOpenFileLimit(rlim_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) {
        return;
    }
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace mervosk::testsupport
