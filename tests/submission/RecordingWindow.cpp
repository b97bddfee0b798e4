// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/submission/RecordingWindow.h"

#include <algorithm>

namespace mervosk::submission {

// Returned as a copy under the lock, because the run's thread reads it while the test's thread may
// call setDomain.
std::string RecordingWindow::domainText() {
    std::lock_guard lock(m_mutex);
    return m_domain;
}

void RecordingWindow::AddResultRow(const ResultRow& row) {
    // The hook is copied under the lock and called only after the lock is released, so a hook that
    // calls setDomain or another locking member does not deadlock on the non-recursive mutex.
    std::function<void(const ResultRow&)> hook;
    {
        std::lock_guard lock(m_mutex);
        // The row is stored before its line is recorded, so once waitFor has seen the "row" line,
        // rows() already holds that row.
        m_rows.push_back(row);
        hook = m_rowHook;
    }
    // record takes the mutex itself, so it must be called outside the block above.
    record("row " + std::to_string(row.sequence) + " " + row.url + " " + row.status);
    if (hook) {
        hook(row);
    }
}

void RecordingWindow::SetProgressText(const std::string& text) {
    record("progress " + text);
}
void RecordingWindow::setSubmitEnabled(bool enabled) {
    record(enabled ? "submit on" : "submit off");
}
void RecordingWindow::showCompletionNotice(const std::string& text) {
    record("notice [" + text + "]");
    // Copied under the lock and waited on outside it, so other threads can still record and change
    // settings while a notice is held.
    std::shared_future<void> closed;
    {
        std::lock_guard lock(m_mutex);
        closed = m_noticesClosed;
    }
    // A default-constructed future is not valid, so without holdNotices a notice returns at once.
    if (closed.valid()) {
        closed.wait();
    }
}

void RecordingWindow::holdNotices(std::shared_future<void> closed) {
    std::lock_guard lock(m_mutex);
    m_noticesClosed = std::move(closed);
}
void RecordingWindow::showStoreError(const std::string& message) {
    record("store error " + message);
}
void RecordingWindow::showInformation(const std::string& text, const std::string& caption) {
    record("information " + caption + " " + text);
}
void RecordingWindow::showPlainMessage(const std::string& text) {
    record("plain " + text);
}

void RecordingWindow::setDomain(std::string domain) {
    std::lock_guard lock(m_mutex);
    m_domain = std::move(domain);
}

void RecordingWindow::onRow(std::function<void(const ResultRow&)> hook) {
    std::lock_guard lock(m_mutex);
    m_rowHook = std::move(hook);
}

std::vector<std::string> RecordingWindow::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<ResultRow> RecordingWindow::rows() const {
    std::lock_guard lock(m_mutex);
    return m_rows;
}

// Counts lines starting with the prefix (rfind at position 0); the predicate form of wait_for
// rechecks after spurious wakeups and returns the predicate's last value on timeout.
bool RecordingWindow::waitFor(const std::string& prefix, std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] {
        return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(), [&](const std::string& call) {
                   return call.rfind(prefix, 0) == 0;
               })) >= count;
    });
}

void RecordingWindow::record(std::string line) {
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(line));
    }
    // Notified after the lock is released, so woken waiters need not block again on the mutex.
    m_changed.notify_all();
}

}  // namespace mervosk::submission
