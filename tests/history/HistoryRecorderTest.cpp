// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "submission/history/HistoryReader.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::history {
namespace {

submission::ResultRow resultRow(std::int32_t sequence, const char* status) {
    submission::ResultRow row;
    row.sequence = sequence;
    row.url = "http://t" + std::to_string(sequence) + ".test/";
    row.status = status;
    return row;
}

// The program must end before the run does (a worker held up in a name lookup): the run is kept as stopped with
// the rows reported until then, and whatever the run reports afterwards changes nothing.
TEST(HistoryRecorderTest, ARunMarkedStoppedStaysStoppedWithTheRowsReportedBefore) {
    testsupport::TempFolder folder;
    const auto file = folder / "history.sqlite";
    auto writer = std::make_shared<HistoryWriter>(file, HistoryWriter::WarningSink{}, quickLimits());
    HistoryRecorder recorder(writer, runFor("d.com"));
    recorder.runStarted();
    recorder.rowReported(resultRow(1, "成功"));
    recorder.rowReported(resultRow(2, "失败"));
    recorder.markStopped();
    recorder.markStopped();
    recorder.rowReported(resultRow(3, "成功"));
    recorder.runEnded(submission::RunEnd::Completed, "");
    writer->flush();

    HistoryReader reader(file);
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].stopped);
    EXPECT_FALSE(runs[0].finished);
    EXPECT_FALSE(runs[0].unfinished());
    EXPECT_EQ(runs[0].rows, 2);
    EXPECT_EQ(runs[0].successes, 1);
    EXPECT_EQ(reader.rows(runs[0].id).size(), 2u);
}

TEST(HistoryRecorderTest, MarkingARunThatEndedChangesNothing) {
    testsupport::TempFolder folder;
    const auto file = folder / "history.sqlite";
    auto writer = std::make_shared<HistoryWriter>(file, HistoryWriter::WarningSink{}, quickLimits());
    HistoryRecorder recorder(writer, runFor("d.com"));
    recorder.runStarted();
    recorder.rowReported(resultRow(1, "成功"));
    recorder.runEnded(submission::RunEnd::Completed, "");
    recorder.markStopped();
    writer->flush();
    const auto runs = HistoryReader(file).runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].finished);
    EXPECT_FALSE(runs[0].stopped);
}

}  // namespace
}  // namespace mervosk::history
