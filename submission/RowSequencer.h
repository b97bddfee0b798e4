// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "submission/ResultRow.h"
#include "submission/RunCore.h"

namespace mervosk::submission {

/// Puts the rows that the workers of a parallel run finish in any order back into run order: each is reported
/// as soon as every row before it is out.
class RowSequencer {
public:
    explicit RowSequencer(RunCore& core) : m_core(core) {}

    /// Takes a finished row and reports every row that is now next in line. Rows of a stopped run are dropped.
    void finish(ResultRow row);

private:
    RunCore& m_core;
    // Held while rows are reported, so that they reach the window one at a time and in order.
    std::mutex m_mutex;
    // Guarded by m_mutex:
    std::int32_t m_shown = 0;
    std::map<std::int32_t, ResultRow> m_waiting;
};

}  // namespace mervosk::submission
