// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/DelayedFlush.h"

#include <system_error>

namespace mervosk::tools {

DelayedFlush::DelayedFlush(std::FILE* out, std::mutex& lock, std::chrono::milliseconds delay)
    : m_out(out), m_lock(lock), m_delay(delay) {}

DelayedFlush::~DelayedFlush() {
    {
        const std::lock_guard guard(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const std::lock_guard guard(m_lock);
    std::fflush(m_out);
}

void DelayedFlush::wrote() {
    if (!m_thread.joinable() && !m_failed) {
        // Made with the first row, after the program has held its signals: it takes none of them.
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_failed = true;
        }
    }
    if (m_failed) {
        std::fflush(m_out);
        return;
    }
    if (!m_waiting) {
        m_waiting = true;
        m_changed.notify_one();
    }
}

void DelayedFlush::flushNow() {
    std::fflush(m_out);
    m_waiting = false;
}

void DelayedFlush::run() {
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_waiting || m_closing; });
        if (m_closing) {
            return;
        }
        // The rows written meanwhile go out together with the first.
        m_changed.wait_for(guard, m_delay, [this] { return m_closing; });
        if (m_waiting) {
            std::fflush(m_out);
            m_waiting = false;
        }
    }
}

}  // namespace mervosk::tools
