// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RecordQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace mervosk::history {
namespace {

using namespace std::chrono_literals;

// Builds a row record that carries only a sequence number, the one field these tests read back;
// the key is always 1.
HistoryRecord row(std::int32_t sequence) {
    RowRecord record;
    record.key = 1;
    record.row.sequence = sequence;
    return record;
}

// Reads each record back with std::get<RowRecord>, so a batch holding any other kind of
// HistoryRecord would throw std::bad_variant_access.
std::vector<std::int32_t> sequencesOf(const std::deque<HistoryRecord>& batch) {
    std::vector<std::int32_t> sequences;
    for (const HistoryRecord& record : batch) {
        sequences.push_back(std::get<RowRecord>(record).row.sequence);
    }
    return sequences;
}

TEST(RecordQueueTest, ABatchIsEverythingGatheredOldestFirst) {
    RecordQueue queue;
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(queue.push(row(i)));
    }
    EXPECT_EQ(queue.queued(), 3u);
    // One nextBatch hands out all three queued records at once, oldest first, and empties the
    // queue: the next batch holds only the record pushed after it.
    EXPECT_EQ(sequencesOf(queue.nextBatch()), (std::vector<std::int32_t>{1, 2, 3}));
    queue.push(row(4));
    EXPECT_EQ(sequencesOf(queue.nextBatch()), (std::vector<std::int32_t>{4}));
}

TEST(RecordQueueTest, ABatchPutBackComesBeforeNewerRecords) {
    RecordQueue queue;
    queue.push(row(1));
    queue.push(row(2));
    auto batch = queue.nextBatch();
    queue.push(row(3));
    // The returned batch goes in front of record 3, which was pushed while the batch was out, so
    // the order comes back as 1, 2, 3.
    queue.putBack(std::move(batch));
    EXPECT_EQ(sequencesOf(queue.nextBatch()), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(RecordQueueTest, AClosedQueueTakesNothingNewButHandsOutWhatIsLeft) {
    RecordQueue queue;
    queue.push(row(1));
    queue.close();
    // Once the queue is closed, push refuses with false, and queued does not count the refused
    // record.
    EXPECT_FALSE(queue.push(row(2)));
    EXPECT_EQ(queue.queued(), 1u);
    EXPECT_EQ(sequencesOf(queue.nextBatch()), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(queue.nextBatch().empty());  // at once: the writer ends
}

TEST(RecordQueueTest, WaitingForABatchEndsWhenARecordComes) {
    RecordQueue queue;
    std::thread pusher([&] {
        std::this_thread::sleep_for(20ms);
        queue.push(row(7));
    });
    // On an empty open queue, nextBatch blocks until the other thread pushes its record about 20
    // ms later.
    EXPECT_EQ(sequencesOf(queue.nextBatch()), (std::vector<std::int32_t>{7}));
    pusher.join();
}

// A rest of an hour would hang the test: hurrying and closing end it.
TEST(RecordQueueTest, ARestEndsWhenHurriedOrClosed) {
    RecordQueue queue;
    queue.hurry();
    queue.rest(1h);  // hurried before it began
    std::thread closer([&] {
        std::this_thread::sleep_for(20ms);
        queue.close();
    });
    // This rest begins before the close, so only the close from the other thread ends it.
    queue.rest(1h);
    closer.join();
    queue.rest(1h);  // closed: no rest at all
}

TEST(RecordQueueTest, DrainTakesEverythingLeft) {
    RecordQueue queue;
    queue.push(row(1));
    queue.push(row(2));
    // drain returns what is queued, oldest first, without waiting: a second drain on the now empty
    // queue comes back empty at once.
    EXPECT_EQ(sequencesOf(queue.drain()), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(queue.drain().empty());
}

}  // namespace
}  // namespace mervosk::history
