// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/SqliteWriteConnection.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/LedgerRebuild.h"
#include "submission/history/LedgerRules.h"
#include "submission/history/RunDeletion.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::history {
namespace {

// A verdict of one check, or "失败" for a row that failed.
using Checks = std::vector<std::string>;

// The page every LedgerStateTest case checks, one check per run.
constexpr const char* kPage = "http://127.0.0.1/page?site=example.com";

// The string "失败" makes a failed row with reason HTTP 404 and no cause set. Any other string
// becomes a 成功 row with that string as its verdict and noindex false. Template id and text are
// fixed, so the recheck plan test can expect this template text back.
HistoryRow checkRow(std::int32_t sequence, const std::string& url, const std::string& check) {
    HistoryRow row;
    row.sequence = sequence;
    row.templateId = 7;
    row.templateText = "http://127.0.0.1/page?site=@#$@#$";
    row.url = url;
    row.status = check == "失败" ? "失败" : "成功";
    row.reason = check == "失败" ? "HTTP 404" : "";
    if (check != "失败") {
        row.linkVerdict = check;
        row.noindex = false;
    }
    return row;
}

// Each test writes runs through a HistoryWriter into a fresh history.sqlite in its own temporary
// folder.
class LedgerTest : public testing::Test {
protected:
    /// One run of `domain` checking `url` once per entry of `checks`; returns its id.
    std::int64_t record(const std::string& domain, const std::vector<std::pair<std::string, std::string>>& checks,
                        bool checkLinks = true) {
        // A new writer for every run, flushed before its id is read, so each run is in the file
        // when record returns.
        HistoryWriter writer(m_file, {}, quickLimits());
        HistoryRun run = runFor(domain);
        run.checkLinks = checkLinks;
        const auto key = writer.beginRun(run);
        std::int32_t sequence = 0;
        for (const auto& [url, check] : checks) {
            writer.addRow(key, checkRow(++sequence, url, check));
        }
        writer.endRun(key, {false, true, sequence, sequence, std::nullopt});
        writer.flush();
        // Runs a moment apart, so that their start times order them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The id exists only after the flush above has written the run.
        return *writer.recordedId(key);
    }

    // The same rebuild as the property test, but committed, so a HistoryReader opened afterwards
    // reads the rebuilt ledger.
    void rebuildAll() {
        db::SqliteWriteConnection connection(m_file, db::SqliteWriteConnection::Missing::Fail,
                                             std::chrono::milliseconds(1000));
        connection.execute("begin immediate");
        rebuildLedger(connection);
        connection.execute("commit");
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

// Expected ledger and counts after the checks of one page, each in its own run of example.com.
struct StateCase {
    const char* name;
    Checks checks;                     ///< one checking run each, oldest first
    std::optional<LedgerState> state;  ///< none: the page is not in the ledger
    std::int64_t newCount;             ///< summed over the runs
    std::int64_t lostCount;
    std::int64_t linkedCount;
};

class LedgerStateTest : public LedgerTest, public testing::WithParamInterface<StateCase> {};

// A run with no newCount or lostCount adds -100, so the sums cannot match by chance. For example,
// one missing count turns an expected 1 into -99. The page's first link is located by scanning for
// 有链接 or nofollow; every case with a state has one.
TEST_P(LedgerStateTest, LatestCheckAgainstTheOneBeforeGivesTheState) {
    const StateCase& c = GetParam();
    std::vector<std::int64_t> runs;
    for (const std::string& check : c.checks) {
        runs.push_back(record("example.com", {{kPage, check}}));
    }
    HistoryReader reader(m_file);
    const std::vector<LedgerEntry> ledger = reader.ledger("example.com");
    std::int64_t added = 0;
    std::int64_t lost = 0;
    for (const RecordedRun& run : reader.runs()) {
        added += run.newCount.value_or(-100);
        lost += run.lostCount.value_or(-100);
    }
    EXPECT_EQ(added, c.newCount);
    EXPECT_EQ(lost, c.lostCount);
    if (!c.state) {
        EXPECT_TRUE(ledger.empty());
        return;
    }
    ASSERT_EQ(ledger.size(), 1u);
    const LedgerEntry& entry = ledger[0];
    EXPECT_EQ(ledgerStateText(entry.state), ledgerStateText(*c.state));
    EXPECT_EQ(entry.url, kPage);
    // A failed last check leaves the entry with an empty verdict.
    EXPECT_EQ(entry.verdict, c.checks.back() == "失败" ? "" : c.checks.back());
    EXPECT_EQ(entry.linkedCount, c.linkedCount);
    EXPECT_EQ(entry.checkedCount, static_cast<std::int64_t>(c.checks.size()));
    EXPECT_EQ(entry.lastCheckedUtc, reader.run(runs.back())->startedUtc);
    // Example: LinkedLateIsNew has checks 无, 无法检查, 有链接, so firstLinked ends at 2 and
    // firstLinkedUtc is the start of the third run.
    std::size_t firstLinked = 0;
    while (c.checks[firstLinked] != "有链接" && c.checks[firstLinked] != "nofollow") {
        ++firstLinked;
    }
    EXPECT_EQ(entry.firstLinkedUtc, reader.run(runs[firstLinked])->startedUtc);

    // The ledger made again from the rows, as an upgrade makes it, is the same.
    const std::vector<RecordedRun> before = reader.runs();
    rebuildAll();
    HistoryReader again(m_file);
    EXPECT_EQ(again.ledger("example.com"), ledger);
    const std::vector<RecordedRun> after = again.runs();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].newCount, before[i].newCount);
        EXPECT_EQ(after[i].lostCount, before[i].lostCount);
    }
}

// Example: BackAfterLossIsNewAgain is New in run 1, Lost in run 2 and New in run 3. That sums to 2
// new and 1 lost, and two of its three checks are linked.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LedgerStateTest,
    testing::Values(
        StateCase{"FirstLinkIsNew", {"有链接"}, LedgerState::New, 1, 0, 1},
        StateCase{"NofollowCountsAsLinked", {"nofollow"}, LedgerState::New, 1, 0, 1},
        StateCase{"LinkedTwiceIsPresent", {"有链接", "nofollow"}, LedgerState::Present, 1, 0, 2},
        StateCase{"TextOnlyIsLost", {"有链接", "仅文字"}, LedgerState::Lost, 1, 1, 1},
        StateCase{"NoneIsLost", {"nofollow", "无"}, LedgerState::Lost, 1, 1, 1},
        StateCase{"OwnSiteIsLost", {"有链接", "本站"}, LedgerState::Lost, 1, 1, 1},
        StateCase{"FailedRowIsLost", {"有链接", "失败"}, LedgerState::Lost, 1, 1, 1},
        StateCase{"UnreadableIsUnknownNeverLost", {"有链接", "无法检查"}, LedgerState::Unknown, 1, 0, 1},
        StateCase{"UnreadableThenGoneIsLostOnce", {"有链接", "无法检查", "无"}, LedgerState::Lost, 1, 1, 1},
        StateCase{"UnreadableThenLinkedIsPresent", {"有链接", "无法检查", "有链接"}, LedgerState::Present, 1, 0, 2},
        StateCase{"LostStaysLostCountedOnce", {"有链接", "无", "失败"}, LedgerState::Lost, 1, 1, 1},
        StateCase{"BackAfterLossIsNewAgain", {"有链接", "无", "有链接"}, LedgerState::New, 2, 1, 2},
        StateCase{"LinkedLateIsNew", {"无", "无法检查", "有链接"}, LedgerState::New, 1, 0, 1},
        StateCase{"NeverLinkedIsNotInTheLedger", {"无", "仅文字", "失败"}, std::nullopt, 0, 0, 0}),
    [](const testing::TestParamInfo<StateCase>& p) { return std::string(p.param.name); });

TEST_F(LedgerTest, DomainFormsShareOneLedgerAndUncheckedRunsKeepNone) {
    record("www.Example.com", {{"http://127.0.0.1/a", "有链接"}});
    record("http://EXAMPLE.com:8080/", {{"http://127.0.0.1/a", "有链接"}, {"http://127.0.0.1/b", "nofollow"}});
    record("example.com", {{"http://127.0.0.1/c", "有链接"}}, false);
    record("例子.中国", {{"http://127.0.0.1/idn", "有链接"}});
    record("sub.example.com", {{"http://127.0.0.1/sub", "有链接"}});

    HistoryReader reader(m_file);
    const std::vector<LedgerEntry> ledger = reader.ledger("  example.COM ");
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].url, "http://127.0.0.1/a");
    EXPECT_EQ(ledger[0].state, LedgerState::Present);
    EXPECT_EQ(ledger[1].url, "http://127.0.0.1/b");
    EXPECT_EQ(ledger[1].state, LedgerState::New);
    EXPECT_EQ(reader.ledger("www.example.com"), ledger);
    ASSERT_EQ(reader.ledger("xn--fsqu00a.xn--fiqs8s").size(), 1u);
    EXPECT_EQ(reader.ledger("xn--fsqu00a.xn--fiqs8s"), reader.ledger("WWW.例子.中国"));
    EXPECT_EQ(reader.ledger("sub.example.com").size(), 1u);
    EXPECT_TRUE(reader.ledger("example.org").empty());
    EXPECT_TRUE(reader.ledger("").empty());
    EXPECT_FALSE(reader.recheckPlan("example.org").has_value());

    const std::vector<RecordedRun> runs = reader.runs();
    // Index 2 is the third of five runs, the one with checkLinks false.
    EXPECT_FALSE(runs[2].newCount.has_value()) << "a run that did not check has no counts";
    EXPECT_FALSE(runs[2].lostCount.has_value());
}

TEST_F(LedgerTest, ChartHasOnePointPerCheckingRunOldestFirst) {
    const auto first = record("example.com", {{"/a", "有链接"}, {"/b", "nofollow"}, {"/c", "有链接"}, {"/d", "无"}});
    record("example.com", {{"/a", "有链接"}}, false);
    const auto second = record("www.example.com", {{"/a", "无"}, {"/b", "nofollow"}, {"/c", "失败"}, {"/d", "有链接"}});
    record("example.org", {{"/a", "有链接"}});

    HistoryReader reader(m_file);
    const std::vector<LedgerPoint> chart = reader.ledgerChart("example.com");
    ASSERT_EQ(chart.size(), 2u);
    EXPECT_EQ(chart[0], (LedgerPoint{first, reader.run(first)->startedUtc, 2, 1, 0}));
    EXPECT_EQ(chart[1], (LedgerPoint{second, reader.run(second)->startedUtc, 1, 1, 2}));
    EXPECT_EQ(reader.run(second)->newCount, 1);
    EXPECT_EQ(reader.run(second)->lostCount, 2);
}

// /never was never linked, so it is left out of the plan. The latest checking run is the second;
// the third, which does not check links, is passed over. /b was told not linked by its 无; /c's
// unreadable check keeps the true told by the first run.
TEST_F(LedgerTest, RecheckPlanHasEveryPageOfTheLedgerAndTheLatestCheckingRun) {
    record("example.com", {{"/a", "有链接"}, {"/b", "有链接"}, {"/never", "无"}, {"/c", "nofollow"}});
    const auto latest = record("example.com", {{"/b", "无"}, {"/c", "无法检查"}});
    record("example.com", {{"/a", "有链接"}}, false);

    HistoryReader reader(m_file);
    const std::optional<RecheckPlan> plan = reader.recheckPlan("www.example.com");
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->latest.id, latest);
    ASSERT_EQ(plan->pages.size(), 3u);
    EXPECT_EQ(plan->pages[0].url, "/a");
    EXPECT_EQ(plan->pages[0].ledger.toldLinked, true);
    EXPECT_EQ(plan->pages[0].ledger.templateText, "http://127.0.0.1/page?site=@#$@#$");
    EXPECT_EQ(plan->pages[1].url, "/b");
    EXPECT_EQ(plan->pages[1].ledger.toldLinked, false);
    EXPECT_EQ(plan->pages[2].url, "/c");
    EXPECT_EQ(plan->pages[2].ledger.toldLinked, true) << "an unreadable page keeps what the check before told";
}

// deleteRuns reports one run deleted, and the reader opened before it reads the result. Without
// the first run, the second run's 无 on /a follows no link, so example.com keeps no entry and its
// run counts no loss. The expectations put the example.org run first among the two left.
TEST_F(LedgerTest, DeletingRunsMakesTheirLedgerAgainWithoutThem) {
    const auto first = record("example.com", {{"/a", "有链接"}, {"/b", "有链接"}});
    record("example.com", {{"/a", "无"}});
    record("example.org", {{"/z", "有链接"}});

    HistoryReader reader(m_file);
    ASSERT_EQ(deleteRuns(m_file, std::vector<std::int64_t>{first}), 1u);
    EXPECT_TRUE(reader.ledger("example.com").empty()) << "no run left found /a or /b linked";
    EXPECT_EQ(reader.ledger("example.org").size(), 1u);
    const std::vector<RecordedRun> runs = reader.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].newCount, 1) << "the other domain's counts stay";
    EXPECT_EQ(runs[1].lostCount, 0) << "/a was not linked before it any more";
}

}  // namespace
}  // namespace mervosk::history
