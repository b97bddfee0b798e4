// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/InterruptWatch.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace mervosk::tools {
namespace {

// The signals to watch: those the program was not started with ignored. A shell starts a background job with
// SIGINT ignored, and that job must go on through Ctrl-C, as it does without the watch.
sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&set, signal);
        }
    }
    return set;
}

// The watched signal that wakes the watching thread at the end; 0 when none is watched.
int wakingSignal(const sigset_t& set) {
    for (const int signal : {SIGTERM, SIGINT}) {
        if (sigismember(&set, signal) == 1) {
            return signal;
        }
    }
    return 0;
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

InterruptWatch::InterruptWatch(std::function<void(InterruptWatch&)> onSignal)
    : m_onSignal(std::move(onSignal)), m_watched(watchedSignals()) {
    holdSignals();
    if (wakingSignal(m_watched) != 0) {
        m_thread = std::thread([this] { watch(); });
    }
}

InterruptWatch::~InterruptWatch() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
    }
    if (m_thread.joinable()) {
        // Wakes the watching thread; it sees the watch closing and leaves.
        pthread_kill(m_thread.native_handle(), wakingSignal(m_watched));
        m_thread.join();
    }
    pthread_sigmask(SIG_UNBLOCK, &m_watched, nullptr);
}

void InterruptWatch::watch() {
    const sigset_t set = m_watched;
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
