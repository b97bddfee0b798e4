// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/window/StallWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "bench/http/CpuClock.h"

namespace mervosk::bench {

// /proc/thread-self resolves to the opening thread, so later reads give the constructing thread's
// figures; on failure the -1 makes waitingMs report 0.
StallWatch::StallWatch() : m_schedstat(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
    m_tick.setInterval(1);
    // The timer fires only while this thread's event loop runs, so the time between two ticks is
    // how long the thread handled no events.
    QObject::connect(&m_tick, &QTimer::timeout, [this] { tick(); });
}

StallWatch::~StallWatch() {
    if (m_schedstat >= 0) {
        ::close(m_schedstat);
    }
}

// Fresh baselines keep the first gap from spanning the time since the last stop; the longest
// figures are not reset here.
void StallWatch::start() {
    m_last = Clock::now();
    m_lastCpu = threadCpuMilliseconds();
    m_lastWaiting = waitingMs();
    m_tick.start();
}

void StallWatch::stop() {
    tick();
    m_tick.stop();
}

void StallWatch::tick() {
    const auto now = Clock::now();
    const double cpu = threadCpuMilliseconds();
    const double waiting = waitingMs();
    const double gap = std::chrono::duration<double, std::milli>(now - m_last).count();
    // Busy and waiting times are taken from the gap that set the record, so they explain that gap.
    if (gap > longestMs) {
        longestMs = gap;
        longestBusyMs = cpu - m_lastCpu;
        longestWaitingMs = waiting - m_lastWaiting;
    }
    longestWorkMs = std::max(longestWorkMs, cpu - m_lastCpu);
    m_last = now;
    m_lastCpu = cpu;
    m_lastWaiting = waiting;
}

// The thread's time spent on a run queue so far (the second figure of its schedstat); 0 where the
// system does not tell.
double StallWatch::waitingMs() const {
    char text[128];
    const ssize_t n = m_schedstat < 0 ? -1 : ::pread(m_schedstat, text, sizeof text - 1, 0);
    if (n <= 0) {
        return 0;
    }
    text[n] = '\0';
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    // The figures are nanoseconds: a waiting figure of 3500000 gives 3.5 ms.
    return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? static_cast<double>(waiting) / 1e6 : 0;
}

}  // namespace mervosk::bench
