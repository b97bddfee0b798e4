// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/WorkerCrew.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace mervosk::submission {

WorkerCrew::WorkerCrew(int most, std::function<void()> work)
    : m_most(static_cast<std::size_t>(std::max(most, 0))), m_work(std::move(work)) {
    m_threads.reserve(m_most);
}

WorkerCrew::~WorkerCrew() {
    joinAll();
}

void WorkerCrew::addOne() {
    if (!canGrow()) {
        return;
    }
    try {
        m_threads.emplace_back(m_work);
    } catch (const std::system_error&) {
        // The system has no thread to spare now; asking again for every row would only cost each row the refusal.
        m_refused = true;
    }
}

void WorkerCrew::joinAll() {
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

}  // namespace mervosk::submission
