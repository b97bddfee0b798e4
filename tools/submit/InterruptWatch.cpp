// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/InterruptWatch.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace mervosk::tools {
namespace {

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// The signal's own default action, now: the program ends as it would have without the watch.
[[noreturn]] void endBy(int signal) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    for (;;) {
        pause();
    }
}

}  // namespace

void InterruptWatch::holdSignals() {
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

InterruptWatch::InterruptWatch(std::function<void(InterruptWatch&)> onSignal) : m_onSignal(std::move(onSignal)) {
    holdSignals();
    m_thread = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
    }
    // Wakes the watching thread; it sees the watch closing and leaves.
    pthread_kill(m_thread.native_handle(), SIGTERM);
    m_thread.join();
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void InterruptWatch::watch() {
    const sigset_t set = watchedSignals();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closing) {
            return;
        }
        m_signalled = true;
    }
    m_onSignal(*this);
    endBy(signal);
}

void InterruptWatch::runEnded() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_runEnded = true;
    m_changed.notify_all();
    if (m_signalled) {
        // The watching thread ends the program.
        m_changed.wait(guard, [] { return false; });
    }
}

bool InterruptWatch::waitForRunEnd(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, limit, [this] { return m_runEnded; });
}

}  // namespace mervosk::tools
