// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/os/OpenFileLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace mervosk::os {

std::uint64_t openFilesForJobs(int jobs) {
    return 2 * static_cast<std::uint64_t>(std::max(jobs, 1)) + 256;
}

std::uint64_t raiseOpenFileLimit(std::uint64_t wanted) noexcept {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        const rlim_t raised = limit.rlim_max == RLIM_INFINITY ? static_cast<rlim_t>(wanted)
                                                              : std::min(static_cast<rlim_t>(wanted), limit.rlim_max);
        if (raised > limit.rlim_cur) {
            rlimit next = limit;
            next.rlim_cur = raised;
            if (::setrlimit(RLIMIT_NOFILE, &next) == 0) {
                limit.rlim_cur = raised;
            }
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace mervosk::os
