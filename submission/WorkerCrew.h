// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace mervosk::submission {

/// The worker threads of a parallel run, started one at a time as its rows come rather than all before the first:
/// a thread costs a good part of a millisecond to start on a busy machine, and at 512 jobs starting them all first
/// held the first request back by a tenth of a second. At most `most`; once one cannot be started, no more are
/// tried (the ones running do the same work, only slower). One thread starts them; joinAll() may be called from it.
class WorkerCrew {
public:
    WorkerCrew(int most, std::function<void()> work);
    /// Joins whoever is still running.
    ~WorkerCrew();
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    /// Starts one more worker unless `most` run already or a thread could not be had before.
    void addOne();
    /// Whether addOne() may still start one.
    bool canGrow() const { return !m_refused && m_threads.size() < m_most; }
    std::size_t size() const { return m_threads.size(); }
    /// Waits for every worker started to return.
    void joinAll();

private:
    const std::size_t m_most;
    const std::function<void()> m_work;
    std::vector<std::thread> m_threads;
    bool m_refused = false;
};

}  // namespace mervosk::submission
