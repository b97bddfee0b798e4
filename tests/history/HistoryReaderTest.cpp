// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryReader.h"
#include "submission/history/RunDeletion.h"
#include "submission/history/TemplateJudgement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/HistoryError.h"
#include "submission/history/HistoryWriter.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::history {
namespace {

// Each test gets its own temporary folder, so m_file starts out absent.
class HistoryReaderTest : public testing::Test {
protected:
    /// One run with rows of the given statuses ("成功"/"失败") over templates "t1", "t2", …; returns its id.
    std::int64_t record(const std::string& domain, const std::vector<std::string>& statuses, bool checkLinks = false,
                        const std::vector<std::optional<std::string>>& verdicts = {}) {
        // A fresh writer per call, destroyed on return, so each recorded run is flushed and its
        // writer gone before the next run begins.
        HistoryWriter writer(m_file, {}, quickLimits());
        HistoryRun run = runFor(domain);
        run.checkLinks = checkLinks;
        const auto key = writer.beginRun(run);
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            // Verdicts pair with statuses by index; rows beyond the end of the verdict list carry
            // none.
            writer.addRow(key, rowOf(static_cast<std::int32_t>(i + 1), "t" + std::to_string(i + 1), statuses[i],
                                     i < verdicts.size() ? verdicts[i] : std::nullopt));
        }
        writer.endRun(key, {false, true, static_cast<std::int64_t>(statuses.size()), 0, std::nullopt});
        writer.flush();
        // Runs a moment apart, so that their start times order them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The flush above puts the run in the file, so recordedId has a value to dereference here.
        return *writer.recordedId(key);
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

// A reader of an absent file gives empty answers for runs, rows, a single run and template
// judgement. None of these calls creates the file.
TEST_F(HistoryReaderTest, MissingFileIsAnEmptyHistoryAndIsNotMade) {
    HistoryReader reader(m_file);
    EXPECT_TRUE(reader.runs().empty());
    EXPECT_TRUE(reader.rows(1).empty());
    EXPECT_FALSE(reader.run(1).has_value());
    EXPECT_TRUE(judgeTemplates(m_file, 3, TemplateRecord::Basis::Success).empty());
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

TEST_F(HistoryReaderTest, ListsRunsNewestFirstWithWhatTheyWereGiven) {
    HistoryWriter writer(m_file, {}, quickLimits());
    // Leading spaces and non-ASCII text in the domain must come back unchanged, as checked at the
    // end.
    HistoryRun window = runFor("  空格 example.com");
    // A relative store path reads back made absolute against the current directory.
    window.store = "relative/db1.mdb";
    HistoryRun console = runFor("example.org");
    console.frontEnd = FrontEnd::Console;
    console.https = true;
    console.maxRedirects = 5;
    console.jobs = 16;
    console.timeoutMs = 2000;
    console.checkLinks = true;
    console.shuffle = true;
    // The largest 64-bit unsigned value, to check that the full range of a seed round-trips.
    console.seed = std::numeric_limits<std::uint64_t>::max();
    const auto first = writer.beginRun(window);
    writer.endRun(first, {true, false, 0, 0, std::nullopt});
    writer.flush();
    // A short sleep, so the second run's start time sorts after the first's.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto second = writer.beginRun(console);
    writer.addRow(second, rowOf(1, "a", "成功", kLinkVerdictFound));
    writer.addRow(second, rowOf(2, "b", "成功", "无链接"));
    writer.addRow(second, rowOf(3, "c", "失败"));
    // The second run is flushed but never ended, so it reads back as unfinished and its counts
    // come from its rows.
    writer.flush();

    HistoryReader reader(m_file);
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 2u);
    const RecordedRun& newest = runs[0];
    EXPECT_EQ(newest.id, *writer.recordedId(second));
    EXPECT_EQ(newest.run.frontEnd, FrontEnd::Console);
    EXPECT_TRUE(newest.run.https);
    EXPECT_EQ(newest.run.maxRedirects, 5);
    EXPECT_EQ(newest.run.jobs, 16);
    EXPECT_EQ(newest.run.timeoutMs, 2000);
    EXPECT_TRUE(newest.run.checkLinks);
    EXPECT_TRUE(newest.run.shuffle);
    EXPECT_EQ(newest.run.seed, std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(newest.unfinished());
    EXPECT_EQ(newest.rows, 3);
    // Two rows are 成功. Of the two verdicts, only kLinkVerdictFound counts as a link; 无链接 does not.
    EXPECT_EQ(newest.successes, 2);
    EXPECT_EQ(newest.links, 1);  // counted from the rows while the run has not ended

    const RecordedRun& oldest = runs[1];
    EXPECT_EQ(oldest.run.domain, "  空格 example.com");
    EXPECT_EQ(oldest.run.frontEnd, FrontEnd::Window);
    EXPECT_EQ(oldest.run.store, std::filesystem::current_path() / "relative" / "db1.mdb");
    EXPECT_FALSE(oldest.run.seed.has_value());
    EXPECT_TRUE(oldest.stopped);
    // The first run never set checkLinks, and its link count reads back empty, not as zero.
    EXPECT_FALSE(oldest.links.has_value());
    ASSERT_TRUE(oldest.endedUtc.has_value());
    EXPECT_GE(*oldest.endedUtc, oldest.startedUtc);
    EXPECT_LT(oldest.startedUtc, newest.startedUtc);
    // Only the timestamp's length is compared with a sample in the expected format, since its
    // value depends on the clock.
    EXPECT_EQ(oldest.startedUtc.size(), std::string("2026-05-02T10:11:12.345Z").size());
    EXPECT_EQ(reader.run(oldest.id)->run.domain, oldest.run.domain);
}

TEST_F(HistoryReaderTest, GivesRowsInRunOrderAndTheFailedOnesForARetry) {
    HistoryWriter writer(m_file, {}, quickLimits());
    const auto key = writer.beginRun(runFor("example.com"));
    // A row built by hand leaves template text and id unset; these read back as empty optionals at
    // index 1.
    HistoryRow unreadable;
    unreadable.sequence = 2;
    unreadable.status = "失败";
    unreadable.reason = "模板为空值";
    writer.addRow(key, rowOf(3, "c", "失败"));
    writer.addRow(key, rowOf(1, "a", "成功"));
    writer.addRow(key, unreadable);
    writer.addRow(key, rowOf(4, "d", "成功", kLinkVerdictNofollow));
    writer.flush();

    HistoryReader reader(m_file);
    const auto rows = reader.rows(*writer.recordedId(key));
    // Rows come back in sequence order, not insert order, so index 0 is sequence 1 even though it
    // was added second.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].templateText, "a");
    EXPECT_EQ(rows[0].templateId, 99);
    EXPECT_EQ(rows[0].url, "a?site=example.com");
    EXPECT_EQ(rows[0].reason, "");
    EXPECT_FALSE(rows[0].linkVerdict.has_value());
    EXPECT_FALSE(rows[0].noindex.has_value());
    EXPECT_FALSE(rows[1].templateText.has_value());
    EXPECT_FALSE(rows[1].templateId.has_value());
    EXPECT_EQ(rows[3].linkVerdict, kLinkVerdictNofollow);
    EXPECT_EQ(rows[3].noindex, false);

    // Only the rows that are not 成功, sequences 2 and 3, in sequence order and with their reasons
    // kept.
    const auto failed = reader.failedRows(*writer.recordedId(key));
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].sequence, 2);
    EXPECT_EQ(failed[1].sequence, 3);
    EXPECT_EQ(failed[1].reason, "HTTP 404");
}

TEST_F(HistoryReaderTest, DeletesRunsWithTheirRows) {
    const auto first = record("one.example", {"成功", "失败"});
    const auto second = record("two.example", {"失败"});
    const auto third = record("three.example", {"成功"});
    // This reader is made before the deletion and still sees it on its next call.
    HistoryReader reader(m_file);
    const std::vector<std::int64_t> ids{first, third, 12345};
    // Of the ids {first, third, 12345}, only two exist, so the count is 2; an unknown id is passed
    // over without error.
    EXPECT_EQ(deleteRuns(m_file, ids), 2u);
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].id, second);
    EXPECT_TRUE(reader.rows(first).empty());
    EXPECT_EQ(reader.rows(second).size(), 1u);

    // Ids are never given again, so a run shown elsewhere cannot turn into another.
    const auto fourth = record("four.example", {"成功"});
    // third was the largest id and has been deleted, yet fourth still lands above it.
    EXPECT_GT(fourth, third);
}

// The writer stays open with its run unended while a reader sees both the earlier run and the live
// one.
TEST_F(HistoryReaderTest, IsReadWhileAWriterHoldsItOpen) {
    record("before.example", {"成功"});
    HistoryWriter writer(m_file, {}, quickLimits());
    const auto key = writer.beginRun(runFor("during.example"));
    writer.addRow(key, rowOf(1, "a", "成功"));
    writer.flush();
    HistoryReader reader(m_file);
    EXPECT_EQ(reader.runs().size(), 2u);
    EXPECT_EQ(reader.rows(*writer.recordedId(key)).size(), 1u);
}

// runs and worked are the expected counts for template t1 over the last lastRuns runs. neverWorked
// is the expected answer of neverWorked(lastRuns).
struct RecordCase {
    const char* name;
    /// Runs oldest first: the status of template "t1" in each, or its verdict with `checked`.
    std::vector<std::string> outcomes;
    bool checked;
    TemplateRecord::Basis basis;
    std::size_t lastRuns;
    std::int64_t runs;
    std::int64_t worked;
    bool neverWorked;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class TemplateRecordTest : public HistoryReaderTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(TemplateRecordTest, JudgesTheLastRunsOfEachTemplate) {
    const RecordCase& c = GetParam();
    for (const std::string& outcome : c.outcomes) {
        if (c.checked) {
            // A failed request has no verdict; every other outcome is the verdict of a page that came.
            const bool failed = outcome == "失败";
            // A checked run records a 成功 row carrying the outcome as its verdict, or a 失败 row with
            // no verdict.
            record("example.com", {failed ? "失败" : "成功"}, true,
                   {failed ? std::nullopt : std::optional<std::string>(outcome)});
        } else {
            record("example.com", {outcome});
        }
    }
    HistoryReader reader(m_file);
    const auto records = judgeTemplates(m_file, c.lastRuns, c.basis);
    const auto found = records.find("t1");
    // A template absent from the result is compared as a default TemplateRecord, as in NoRunAtAll.
    const TemplateRecord record = found == records.end() ? TemplateRecord{} : found->second;
    EXPECT_EQ(record.runs, c.runs);
    EXPECT_EQ(record.worked, c.worked);
    EXPECT_EQ(record.neverWorked(c.lastRuns), c.neverWorked);
}

using B = TemplateRecord::Basis;
// Worked: neverWorked is true only when all lastRuns runs are in view and none worked.
// FewerRunsThanAskedAreKept has 2 of 3 runs, so it is false. OneRunAsked sees only the last 失败 run
// (1 run, 0 worked), so it is true. Under the Link basis, unchecked runs give 0 runs.
INSTANTIATE_TEST_SUITE_P(
    Histories, TemplateRecordTest,
    testing::Values(
        RecordCase{"FailedInEachOfTheLastThree", {"失败", "失败", "失败"}, false, B::Success, 3, 3, 0, true},
        RecordCase{"OneSuccessAmongThem", {"失败", "成功", "失败"}, false, B::Success, 3, 3, 1, false},
        RecordCase{"SuccessLongAgoIsNotCounted", {"成功", "失败", "失败", "失败"}, false, B::Success, 3, 3, 0, true},
        RecordCase{"LatestSuccessCounts", {"失败", "失败", "失败", "成功"}, false, B::Success, 3, 3, 1, false},
        RecordCase{"FewerRunsThanAskedAreKept", {"失败", "失败"}, false, B::Success, 3, 2, 0, false},
        RecordCase{"NoRunAtAll", {}, false, B::Success, 3, 0, 0, false},
        RecordCase{"OneRunAsked", {"成功", "失败"}, false, B::Success, 1, 1, 0, true},
        RecordCase{"NoLinkInEachCheckedRun", {"无链接", "失败", "无链接"}, true, B::Link, 3, 3, 0, true},
        RecordCase{"NofollowIsALink", {"无链接", "nofollow", "无链接"}, true, B::Link, 3, 3, 1, false},
        RecordCase{"FoundIsALink", {"有链接", "无链接", "无链接"}, true, B::Link, 3, 3, 1, false},
        // A success without the link is still a success.
        RecordCase{
            "SuccessWithoutALinkCountsAsSuccess", {"无链接", "无链接", "无链接"}, true, B::Success, 3, 3, 3, false},
        RecordCase{"UncheckedRunsDoNotCountForLinks", {"失败", "失败", "失败"}, false, B::Link, 3, 0, 0, false}),
    [](const testing::TestParamInfo<RecordCase>& p) { return std::string(p.param.name); });

TEST_F(HistoryReaderTest, RepeatedTemplateInOneRunWorkedWhenOneRowDid) {
    for (int run = 0; run < 3; ++run) {
        // These runs are flushed but never ended, and they still count toward the judgement.
        HistoryWriter writer(m_file, {}, quickLimits());
        const auto key = writer.beginRun(runFor("example.com"));
        writer.addRow(key, rowOf(1, "same", "失败"));
        writer.addRow(key, rowOf(2, "same", run == 1 ? "成功" : "失败"));
        writer.addRow(key, rowOf(3, "other", "失败"));
        writer.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    HistoryReader reader(m_file);
    // Template same appears twice per run, and only the middle run's second row succeeds. It
    // counts 3 runs and 1 worked: a run counts once and has worked if any of its rows did.
    const auto records = judgeTemplates(m_file, 3, TemplateRecord::Basis::Success);
    EXPECT_EQ(records.at("same").runs, 3);
    EXPECT_EQ(records.at("same").worked, 1);
    EXPECT_TRUE(records.at("other").neverWorked(3));
}

TEST_F(HistoryReaderTest, DamagedFileIsAnError) {
    // A valid SQLite header followed by junk bytes.
    testsupport::writeFileBytes(m_file, "SQLite format 3" + std::string(1, '\0') + std::string(200, 'x'));
    try {
        HistoryReader reader(m_file);
        // The error may come from the constructor or from runs(); both sit inside the try.
        reader.runs();
        ADD_FAILURE() << "a damaged file was read";
    } catch (const HistoryError& e) {
        // The kind must be Unreadable, and the message must name the file so the user can find it.
        EXPECT_EQ(e.kind(), HistoryError::Kind::Unreadable);
        EXPECT_NE(std::string(e.what()).find("history.sqlite"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace mervosk::history
