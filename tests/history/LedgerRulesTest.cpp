// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "submission/history/LedgerRules.h"

namespace mervosk::history {
namespace {

// The row of one check: a verdict for a 成功 row, else the reason and cause of a 失败.
struct RowOf {
    // When the verdict is 无法检查, rowOf copies reason into the row's checkFailure. For a failed row,
    // reason and cause are the failure itself.
    const char* verdict;  ///< null: the row failed
    // For a failed row this is the reason as the site or transport gave it. For other verdicts it
    // is ignored.
    const char* reason;
    // Read only when verdict is null. Every failed constant below names one of template, proxy,
    // setup or stop.
    const char* cause;
};

// Every row built here has sequence 1 and the same page URL, so each case differs only in its
// outcome. A verdict row gets status 成功, and a checkFailure only when the verdict equals
// kLinkVerdictUnchecked and a reason was given. A null verdict makes a 失败 row carrying reason and
// cause.
HistoryRow rowOf(const RowOf& r) {
    HistoryRow row;
    row.sequence = 1;
    row.url = "http://127.0.0.1/page";
    if (r.verdict != nullptr) {
        row.status = "成功";
        row.linkVerdict = std::string(r.verdict);
        if (std::string(r.verdict) == kLinkVerdictUnchecked && r.reason != nullptr) {
            row.checkFailure = std::string(r.reason);
        }
    } else {
        row.status = "失败";
        row.reason = r.reason;
        row.cause = std::string(r.cause);
    }
    return row;
}

// The four pages a case can start from. Each has last been checked by run 1, so the check under
// test is run 2.
enum class Before { Fresh, Linked, Lost, Unknown };

// Every page shares lastCheckedUtc 2026-05-01T10:00 and lastRunId 1. Fresh keeps the record's
// default state and counts, so it stands for a page the ledger has not yet linked.
LedgerPageRecord pageBefore(Before before) {
    LedgerPageRecord page;
    page.lastCheckedUtc = "2026-05-01T10:00:00.000Z";
    page.lastRunId = 1;
    switch (before) {
        case Before::Fresh:
            break;
        // Checked twice and linked both times; the last link was at the last check.
        case Before::Linked:
            page.state = LedgerState::Present;
            page.toldLinked = true;
            page.verdict = "有链接";
            page.firstLinkedUtc = page.lastLinkedUtc = page.lastCheckedUtc;
            page.linkedCount = page.checkedCount = 2;
            break;
        // Linked once on 04-30, then found with 无 on 05-01: two checks and one link, lost for
        // LinkRemoved.
        case Before::Lost:
            page.state = LedgerState::Lost;
            page.toldLinked = false;
            page.verdict = "无";
            page.lostReason = LostReason::LinkRemoved;
            page.firstLinkedUtc = page.lastLinkedUtc = "2026-04-30T10:00:00.000Z";
            page.linkedCount = 1;
            page.checkedCount = 2;
            break;
        // Linked on 04-30, then one silent check on 05-01. That starts the unreachable streak at
        // that check with a count of 1; toldLinked stays true.
        case Before::Unknown:
            page.state = LedgerState::Unknown;
            page.toldLinked = true;
            page.unknownReason = "read timed out";
            page.firstLinkedUtc = page.lastLinkedUtc = "2026-04-30T10:00:00.000Z";
            page.unreachableSinceUtc = page.lastCheckedUtc;
            page.unreachableChecks = 1;
            page.linkedCount = 1;
            page.checkedCount = 2;
            break;
    }
    return page;
}

// The expected outcome of one applyCheck on the page from `before`. state, lostReason and
// unknownReason are checked only when counted is true.
struct RuleCase {
    const char* name;
    RowOf row;
    Before before;
    LedgerState state;
    std::optional<LostReason> lostReason;
    const char* unknownReason;  ///< null: none
    bool counted;
    bool isNew;
    bool isLost;
};

class LedgerRuleTest : public testing::TestWithParam<RuleCase> {};

// Runs check 2 of a run started 2026-05-02T10:00. An uncounted row must leave the whole record
// equal to before. A counted row must set lastCheckedUtc to the run's start and add one check. It
// adds one link, and moves lastLinkedUtc, only when the state becomes New or Present.
TEST_P(LedgerRuleTest, OnlyTheSitesOwnAnswersMoveThePage) {
    const RuleCase& c = GetParam();
    const LedgerPageRecord before = pageBefore(c.before);
    LedgerPageRecord page = before;
    const LedgerRunInfo run{"example.com", true, "2026-05-02T10:00:00.000Z"};
    const LedgerStep step = applyCheck(page, 2, run, rowOf(c.row));
    EXPECT_EQ(step.counted, c.counted);
    EXPECT_EQ(step.isNew, c.isNew);
    EXPECT_EQ(step.isLost, c.isLost);
    if (!c.counted) {
        EXPECT_EQ(page, before) << "nothing of the page moves: state, verdict, counts, last checked";
        return;
    }
    EXPECT_EQ(ledgerStateText(page.state), ledgerStateText(c.state));
    EXPECT_EQ(page.lostReason, c.lostReason);
    EXPECT_EQ(page.unknownReason, c.unknownReason ? std::optional<std::string>(c.unknownReason) : std::nullopt);
    EXPECT_EQ(page.lastCheckedUtc, run.startedUtc);
    EXPECT_EQ(page.checkedCount, before.checkedCount + 1);
    // Example: kNofollow on a Linked page ends Present, so linkedCount goes from 2 to 3. kNone
    // ends Lost, so it stays 2.
    const bool linked = c.state == LedgerState::New || c.state == LedgerState::Present;
    EXPECT_EQ(page.linkedCount, before.linkedCount + (linked ? 1 : 0));
    EXPECT_EQ(page.lastLinkedUtc, linked ? std::optional(run.startedUtc) : before.lastLinkedUtc);
    // Only a failed row that is not a PageGone loss keeps a streak. kTimeout on Linked sets
    // unreachableSinceUtc; kNotFound, a failed row lost as PageGone, must leave it empty.
    // Uncounted cases have already returned above.
    const bool unanswered = c.row.verdict == nullptr && c.lostReason != LostReason::PageGone;
    EXPECT_EQ(page.unreachableSinceUtc.has_value(), unanswered) << "the streak ends once the site answers";
}

// Verdict rows carry no reason or cause.
constexpr RowOf kLink{"有链接", nullptr, nullptr};
constexpr RowOf kNofollow{"nofollow", nullptr, nullptr};
constexpr RowOf kTextOnly{"仅文字", nullptr, nullptr};
constexpr RowOf kNone{"无", nullptr, nullptr};
constexpr RowOf kOwnSite{"本站", nullptr, nullptr};
// Its reason becomes the row's checkFailure, and the case expects it back as the page's
// unknownReason.
constexpr RowOf kUnreadable{"无法检查", "页面的压缩数据不完整（gzip），无法检查", nullptr};
// A 404, and a 410 even with a redirect suffix, are the failures the cases expect to lose a page
// as PageGone.
constexpr RowOf kNotFound{nullptr, "HTTP 404", "template"};
constexpr RowOf kGoneAfterRedirect{nullptr, "HTTP 410 (redirects: http://127.0.0.1/new)", "template"};
constexpr RowOf kTimeout{nullptr, "read timed out", "template"};
constexpr RowOf kRefused{nullptr, "connection refused", "template"};
constexpr RowOf kServerError{nullptr, "HTTP 503", "template"};
constexpr RowOf kForbidden{nullptr, "HTTP 403", "template"};
constexpr RowOf kNotFollowed{nullptr, "redirect to http://127.0.0.1/elsewhere", "template"};
// Guards the 404 test against a prefix match: "HTTP 4040" must stay Unknown like any other status.
constexpr RowOf kStatus4040{nullptr, "HTTP 4040", "template"};
// Proxy, setup and stop failures say nothing about the site; every case using them expects the row
// uncounted.
constexpr RowOf kProxy{nullptr, "proxy refused", "proxy"};
constexpr RowOf kSetup{nullptr, "all proxies left out", "setup"};
constexpr RowOf kStop{nullptr, "request cancelled", "stop"};

// The last argument names each generated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerRuleTest,
    testing::Values(
        RuleCase{"LinkOnAFreshPageIsNew", kLink, Before::Fresh, LedgerState::New, {}, nullptr, true, true, false},
        RuleCase{
            "LinkAgainIsPresent", kNofollow, Before::Linked, LedgerState::Present, {}, nullptr, true, false, false},
        RuleCase{"LinkAfterALossIsNew", kLink, Before::Lost, LedgerState::New, {}, nullptr, true, true, false},
        RuleCase{
            "LinkAfterSilenceIsPresent", kLink, Before::Unknown, LedgerState::Present, {}, nullptr, true, false, false},
        RuleCase{"TextOnlyIsLinkRemoved", kTextOnly, Before::Linked, LedgerState::Lost, LostReason::LinkRemoved,
                 nullptr, true, false, true},
        RuleCase{"NoneIsLinkRemoved", kNone, Before::Linked, LedgerState::Lost, LostReason::LinkRemoved, nullptr, true,
                 false, true},
        RuleCase{"NoneAfterSilenceIsLostOnce", kNone, Before::Unknown, LedgerState::Lost, LostReason::LinkRemoved,
                 nullptr, true, false, true},
        RuleCase{"NoneOnALostPageIsNoNewLoss", kNone, Before::Lost, LedgerState::Lost, LostReason::LinkRemoved, nullptr,
                 true, false, false},
        RuleCase{"OwnSite", kOwnSite, Before::Linked, LedgerState::Lost, LostReason::OwnSite, nullptr, true, false,
                 true},
        RuleCase{"NotFoundIsPageGone", kNotFound, Before::Linked, LedgerState::Lost, LostReason::PageGone, nullptr,
                 true, false, true},
        RuleCase{"GoneAfterARedirection", kGoneAfterRedirect, Before::Unknown, LedgerState::Lost, LostReason::PageGone,
                 nullptr, true, false, true},
        RuleCase{"NotFoundOnALostPage", kNotFound, Before::Lost, LedgerState::Lost, LostReason::PageGone, nullptr, true,
                 false, false},
        RuleCase{"UnreadableIsUnknownWithItsReason",
                 kUnreadable,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "页面的压缩数据不完整（gzip），无法检查",
                 true,
                 false,
                 false},
        RuleCase{"TimeoutIsUnknownNeverLostAtOnce",
                 kTimeout,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "read timed out",
                 true,
                 false,
                 false},
        RuleCase{"RefusedIsUnknown",
                 kRefused,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "connection refused",
                 true,
                 false,
                 false},
        RuleCase{"ServerErrorIsUnknown",
                 kServerError,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "HTTP 503",
                 true,
                 false,
                 false},
        RuleCase{"OtherClientErrorIsUnknown",
                 kForbidden,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "HTTP 403",
                 true,
                 false,
                 false},
        RuleCase{"RedirectionNotFollowedIsUnknown",
                 kNotFollowed,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "redirect to http://127.0.0.1/elsewhere",
                 true,
                 false,
                 false},
        RuleCase{"AStatusThatOnlyBeginsWith404IsUnknown",
                 kStatus4040,
                 Before::Linked,
                 LedgerState::Unknown,
                 {},
                 "HTTP 4040",
                 true,
                 false,
                 false},
        RuleCase{"TimeoutOnALostPageIsUnknown",
                 kTimeout,
                 Before::Lost,
                 LedgerState::Unknown,
                 {},
                 "read timed out",
                 true,
                 false,
                 false},
        RuleCase{"ProxyChangesNothingOfALinkedPage",
                 kProxy,
                 Before::Linked,
                 LedgerState::Present,
                 {},
                 nullptr,
                 false,
                 false,
                 false},
        RuleCase{"ProxyChangesNothingOfALostPage",
                 kProxy,
                 Before::Lost,
                 LedgerState::Lost,
                 {},
                 nullptr,
                 false,
                 false,
                 false},
        RuleCase{
            "SetupChangesNothing", kSetup, Before::Unknown, LedgerState::Unknown, {}, nullptr, false, false, false},
        RuleCase{"StopChangesNothing", kStop, Before::Linked, LedgerState::Present, {}, nullptr, false, false, false},
        RuleCase{
            "StopLeavesAFreshPageOut", kStop, Before::Fresh, LedgerState::Unknown, {}, nullptr, false, false, false}),
    [](const testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

// A page the site does not answer, checked at these times from a page linked the day before.
LedgerPageRecord silentAt(std::initializer_list<const char*> times, std::int64_t* losses) {
    // Every time is applied as run 2 with a kTimeout row, starting from the Linked page last
    // checked on 05-01. *losses is added to and never reset, so one counter sums the losses over
    // every call that shares it.
    LedgerPageRecord page = pageBefore(Before::Linked);
    for (const char* time : times) {
        const LedgerStep step = applyCheck(page, 2, {"example.com", true, time}, rowOf(kTimeout));
        *losses += step.isLost ? 1 : 0;
    }
    return page;
}

// Three calls share `losses`. Its 0 after the first and 1 after the third show that the second
// call lost nothing either.
TEST(LedgerUnreachableTest, ThreeSilentChecksOverTwoDaysLoseThePageOnce) {
    std::int64_t losses = 0;
    const LedgerPageRecord quick =
        silentAt({"2026-05-02T10:00:00.000Z", "2026-05-02T11:00:00.000Z", "2026-05-02T12:00:00.000Z"}, &losses);
    // The streak starts at the first silent check, 10:00, and counts all three.
    EXPECT_EQ(quick.state, LedgerState::Unknown) << "three checks in two hours are not two days";
    EXPECT_EQ(quick.unreachableSinceUtc, "2026-05-02T10:00:00.000Z");
    EXPECT_EQ(quick.unreachableChecks, 3);
    EXPECT_EQ(losses, 0);

    // 05-02 to 05-05 is three days, yet two silent checks keep the page Unknown.
    const LedgerPageRecord twoChecks = silentAt({"2026-05-02T10:00:00.000Z", "2026-05-05T10:00:00.000Z"}, &losses);
    EXPECT_EQ(twoChecks.state, LedgerState::Unknown) << "two checks are not three, however far apart";

    // The third check, 09:59:59.999 on 05-04, is one millisecond short of two days from
    // 05-02T10:00, so the page stays Unknown. The fourth, at exactly 48 hours, loses it. The fifth
    // finds it already Lost and reports no second loss.
    const LedgerPageRecord days =
        silentAt({"2026-05-02T10:00:00.000Z", "2026-05-03T10:00:00.000Z", "2026-05-04T09:59:59.999Z",
                  "2026-05-04T10:00:00.000Z", "2026-05-05T10:00:00.000Z"},
                 &losses);
    EXPECT_EQ(days.state, LedgerState::Lost);
    EXPECT_EQ(days.lostReason, LostReason::Unreachable);
    // The loss clears the unknown reason, while the streak's start is kept.
    EXPECT_FALSE(days.unknownReason.has_value());
    EXPECT_EQ(days.unreachableSinceUtc, "2026-05-02T10:00:00.000Z");
    EXPECT_EQ(losses, 1) << "lost at the check that made it two days, and not again";

    // A proxy's failure in between neither breaks the streak nor counts in it; an answer ends it.
    LedgerPageRecord page = pageBefore(Before::Linked);
    // The timeout and the refusal count as two silent checks. The proxy row between them, on
    // 05-03, is left out of both the count and the streak.
    applyCheck(page, 2, {"example.com", true, "2026-05-02T10:00:00.000Z"}, rowOf(kTimeout));
    applyCheck(page, 3, {"example.com", true, "2026-05-03T10:00:00.000Z"}, rowOf(kProxy));
    applyCheck(page, 4, {"example.com", true, "2026-05-04T10:00:00.000Z"}, rowOf(kRefused));
    EXPECT_EQ(page.unreachableChecks, 2);
    // An unreadable page is still an answer from the site, so the streak's start and count are
    // both cleared.
    applyCheck(page, 5, {"example.com", true, "2026-05-05T10:00:00.000Z"}, rowOf(kUnreadable));
    EXPECT_FALSE(page.unreachableSinceUtc.has_value());
    EXPECT_EQ(page.unreachableChecks, 0);
}

// The page starts Lost for LinkRemoved, so markLossTold has a loss to mark. A later failed check
// keeps the mark; a link clears it. A second markLossTold on the now New page leaves it false.
TEST(LedgerLossToldTest, ATellingMarksLossesUntilThePageIsLinkedAgain) {
    LedgerPageRecord page = pageBefore(Before::Lost);
    markLossTold(page);
    EXPECT_TRUE(page.lossTold);
    applyCheck(page, 2, {"example.com", true, "2026-05-02T10:00:00.000Z"}, rowOf(kTimeout));
    EXPECT_TRUE(page.lossTold) << "a page not seen linked since keeps its loss told";
    applyCheck(page, 3, {"example.com", true, "2026-05-03T10:00:00.000Z"}, rowOf(kLink));
    EXPECT_FALSE(page.lossTold);
    markLossTold(page);
    EXPECT_FALSE(page.lossTold) << "only a lost page has a loss to tell";
}

}  // namespace
}  // namespace mervosk::history
