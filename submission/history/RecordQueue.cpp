// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RecordQueue.h"

#include <iterator>
#include <utility>

namespace mervosk::history {

// Every accepted record adds to m_queued, which never goes down when batches are taken or drained;
// a push refused after close leaves it unchanged.
bool RecordQueue::push(HistoryRecord record) {
    const std::lock_guard lock(m_mutex);
    if (m_closed) {
        return false;
    }
    m_records.push_back(std::move(record));
    ++m_queued;
    // Woken only from its wait for records; while it rests, records just pile up into the next batch.
    if (m_taking) {
        m_wake.notify_all();
    }
    return true;
}

std::uint64_t RecordQueue::queued() const {
    const std::lock_guard lock(m_mutex);
    return m_queued;
}

// While m_taking is set, push() notifies the waiting writer. The whole deque is swapped out at
// once. Once the queue is closed and nothing is left, the batch comes back empty.
std::deque<HistoryRecord> RecordQueue::nextBatch() {
    std::unique_lock lock(m_mutex);
    m_taking = true;
    m_wake.wait(lock, [&] { return !m_records.empty() || m_closed; });
    m_taking = false;
    std::deque<HistoryRecord> batch;
    batch.swap(m_records);
    return batch;
}

// The returned batch stays in front and newer records are appended after it. For example, batch
// [a,b] with [c] queued meanwhile gives [a,b,c].
void RecordQueue::putBack(std::deque<HistoryRecord> batch) {
    const std::lock_guard lock(m_mutex);
    batch.insert(batch.end(), std::make_move_iterator(m_records.begin()), std::make_move_iterator(m_records.end()));
    m_records.swap(batch);
}

std::deque<HistoryRecord> RecordQueue::drain() {
    const std::lock_guard lock(m_mutex);
    std::deque<HistoryRecord> left;
    left.swap(m_records);
    return left;
}

// The predicate is checked before waiting, so a hurry() that came earlier ends this rest at once.
// The flag is cleared afterwards so that it cannot also cut short the next rest.
void RecordQueue::rest(std::chrono::milliseconds pause) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, pause, [&] { return m_hurried || m_closed; });
    m_hurried = false;
}

void RecordQueue::hurry() {
    const std::lock_guard lock(m_mutex);
    m_hurried = true;
    m_wake.notify_all();
}

// This wakes a writer waiting in nextBatch() as well as one in rest().
void RecordQueue::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_wake.notify_all();
}

bool RecordQueue::closed() const {
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

}  // namespace mervosk::history
