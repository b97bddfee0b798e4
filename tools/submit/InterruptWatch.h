// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <signal.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace mervosk::tools {

/// Lets Ctrl-C (SIGINT) and SIGTERM end the program as they always did, but only once `onSignal` has run on a
/// thread of the watch's own: time to stop the run and write what it reported. Then the signal ends the
/// program as if it had not been caught, so its exit status is unchanged.
///
/// A signal the program was started with ignored stays ignored: it is neither held nor watched.
///
/// The signals are to be held (holdSignals) before any other thread starts, so that none of them takes one.
class InterruptWatch {
public:
    /// Blocks SIGINT and SIGTERM, unless ignored, in the calling thread, so in every thread it makes after; the
    /// watch takes them when it is made.
    static void holdSignals();

    /// `onSignal` gets the signal and may wait for runEnded() with waitForRunEnd().
    explicit InterruptWatch(std::function<void(InterruptWatch&)> onSignal);
    /// Ends the watch; the signals act at once again.
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    /// Called when the run has returned. Once a signal has come, never returns: the signal ends the program.
    void runEnded();
    /// For `onSignal`: waits until runEnded() or until `limit` has passed; true when the run ended.
    bool waitForRunEnd(std::chrono::milliseconds limit);

private:
    void watch();

    std::function<void(InterruptWatch&)> m_onSignal;
    const sigset_t m_watched;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_runEnded = false;
    bool m_signalled = false;
    bool m_closing = false;
    std::thread m_thread;
};

}  // namespace mervosk::tools
