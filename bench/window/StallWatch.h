// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QTimer>
#include <chrono>

namespace mervosk::bench {

/// The GUI thread ticks every millisecond while it runs; the longest gap between ticks is its longest stall.
/// Made on the GUI thread.
class StallWatch {
public:
    double longestMs = 0;
    double longestBusyMs = 0;     ///< the GUI thread's own processor time within that gap
    double longestWaitingMs = 0;  ///< its time within that gap ready to run but waiting for a processor
    double longestWorkMs = 0;     ///< the most processor time it spent between two ticks

    StallWatch();
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    void start();
    void stop();

private:
    using Clock = std::chrono::steady_clock;

    void tick();
    double waitingMs() const;

    int m_schedstat;
    QTimer m_tick;
    Clock::time_point m_last;
    double m_lastCpu = 0;
    double m_lastWaiting = 0;
};

}  // namespace mervosk::bench
