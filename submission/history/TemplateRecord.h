// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervosk::history {

/// How one template fared in its last recorded runs.
struct TemplateRecord {
    /// What counts as having worked in a run.
    enum class Basis {
        Success,  ///< a row "成功"; every run with a row of the template counts
        Link,     ///< a link verdict 有链接 or nofollow; only runs that checked links count
    };

    std::int64_t runs = 0;    ///< runs counted, at most the number asked for
    std::int64_t worked = 0;  ///< of those, the runs in which it worked

    /// Recorded in `lastRuns` runs and worked in none: fewer runs are not enough to judge.
    bool neverWorked(std::size_t lastRuns) const {
        return lastRuns > 0 && runs >= static_cast<std::int64_t>(lastRuns) && worked == 0;
    }
};

}  // namespace mervosk::history
