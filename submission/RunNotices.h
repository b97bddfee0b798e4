// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <mutex>
#include <string>

namespace mervosk::submission {

/// What a run has to say that belongs to no single row, kept for the next row reported. Thread-safe.
class RunNotices {
public:
    void add(const std::string& notice);
    /// Everything added since the last take, lines apart by "\n"; empty when nothing was.
    std::string take();

private:
    std::mutex m_mutex;
    std::string m_waiting;  // guarded by m_mutex
};

}  // namespace mervosk::submission
