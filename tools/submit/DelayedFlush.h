// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace mervosk::tools {

/// Gets what is written to a stream out at most `delay` after it was written, by a thread of its own, instead of
/// with a write of its own for every line: a reader of a pipe or a file still sees each row within the delay,
/// and a fast run is not held to a system call (and the reader's wake-up) per row.
///
/// Every call is made, and the stream written, under `lock`, which the flushing thread takes too.
class DelayedFlush {
public:
    DelayedFlush(std::FILE* out, std::mutex& lock, std::chrono::milliseconds delay);
    /// Writes out what is left; `lock` must not be held.
    ~DelayedFlush();
    DelayedFlush(const DelayedFlush&) = delete;
    DelayedFlush& operator=(const DelayedFlush&) = delete;

    /// After a write: it goes out within the delay. Without a thread (none could be made), at once.
    void wrote();
    /// Writes out what is waiting, now.
    void flushNow();

private:
    void run();

    std::FILE* m_out;
    std::mutex& m_lock;
    const std::chrono::milliseconds m_delay;
    std::condition_variable m_changed;
    // Guarded by m_lock:
    bool m_waiting = false;  // written and not yet out
    bool m_closing = false;
    bool m_failed = false;  // no thread: every write goes out at once
    std::thread m_thread;
};

}  // namespace mervosk::tools
