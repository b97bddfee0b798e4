// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/LedgerRules.h"

#include <array>
#include <utility>

#include "submission/ResultRow.h"
#include "submission/history/UntoldCause.h"
#include "submission/history/UtcTime.h"
#include "submission/linkcheck/LinkDomain.h"
#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::history {
namespace {

// Each ledger state paired with the Chinese word the lists show and the code the file stores.
struct StateNames {
    LedgerState state;
    std::string_view text;
    std::string_view code;
};

constexpr std::array<StateNames, 4> kStateNames{{
    {LedgerState::New, "新增", "new"},
    {LedgerState::Present, "在", "present"},
    {LedgerState::Lost, "丢失", "lost"},
    {LedgerState::Unknown, "未知", "unknown"},
}};

// A linear search over four entries. A value that is not listed falls back to the last entry,
// Unknown.
const StateNames& namesOf(LedgerState state) {
    for (const StateNames& names : kStateNames) {
        if (names.state == state) {
            return names;
        }
    }
    return kStateNames.back();
}

}  // namespace

namespace {

struct ReasonNames {
    LostReason reason;
    std::string_view text;
    std::string_view code;
};

constexpr std::array<ReasonNames, 4> kReasonNames{{
    {LostReason::LinkRemoved, "链接已删除", "link_removed"},
    {LostReason::OwnSite, "改为本站", "own_site"},
    {LostReason::PageGone, "页面已删除", "page_gone"},
    {LostReason::Unreachable, "长期打不开", "unreachable"},
}};

// A reason that is not listed falls back to the first entry, LinkRemoved.
const ReasonNames& namesOf(LostReason reason) {
    for (const ReasonNames& names : kReasonNames) {
        if (names.reason == reason) {
            return names;
        }
    }
    return kReasonNames.front();
}

// The site's own word that the page is gone: "HTTP 404", "HTTP 410", with or without the redirections that led
// there.
bool saysPageGone(std::string_view reason) {
    // Examples: "HTTP 404" and "HTTP 410 (after 2 redirects)" match. "HTTP 4040" and "HTTP 404x"
    // do not, because what follows must be nothing or " (".
    for (const std::string_view gone : {std::string_view("HTTP 404"), std::string_view("HTTP 410")}) {
        if (reason.substr(0, gone.size()) == gone) {
            const std::string_view rest = reason.substr(gone.size());
            if (rest.empty() || rest.substr(0, 2) == " (") {
                return true;
            }
        }
    }
    return false;
}

// False when the streak has no start or when either time fails to parse through utcTimeOf.
// Otherwise true when at least 48 hours lie between them.
bool spansUnreachableTime(const std::optional<std::string>& since, const std::string& now) {
    if (!since) {
        return false;
    }
    const auto from = utcTimeOf(*since);
    const auto to = utcTimeOf(now);
    return from && to && *to - *from >= kUnreachableSpan;
}

// isLost counts only a page whose last check that could tell found it linked. A page already lost,
// or never linked, is not counted again. toldLinked is set to false so that a later Linked check
// makes it 新增.
void becomeLost(LedgerPageRecord& page, LedgerStep& step, LostReason reason) {
    step.isLost = page.toldLinked == true;
    page.state = LedgerState::Lost;
    page.lostReason = reason;
    page.unknownReason.reset();
    page.toldLinked = false;
}

// toldLinked is left as it is, so the next check that can tell is compared with the last one that
// could.
void becomeUnknown(LedgerPageRecord& page, std::string reason) {
    page.state = LedgerState::Unknown;
    page.lostReason.reset();
    page.unknownReason = std::move(reason);
}

}  // namespace

// A failed row whose cause is not the template is NotReached. A template failure is PageGone on
// 404/410 and Unanswered otherwise. For a 成功 row, a missing or unchecked verdict gives Unchecked,
// with the check failure as the reason, or the unchecked verdict text when there is none.
CheckFacts checkFactsOf(const HistoryRow& row) {
    if (row.status != submission::kStatusSuccess) {
        // A row of an older file may keep no cause: its reason tells it.
        const std::string_view cause = row.cause ? std::string_view(*row.cause) : causeOfReason(row.reason);
        if (cause != kCauseTemplate) {
            return {CheckOutcome::NotReached, row.reason};
        }
        return {saysPageGone(row.reason) ? CheckOutcome::PageGone : CheckOutcome::Unanswered, row.reason};
    }
    if (!row.linkVerdict || *row.linkVerdict == kLinkVerdictUnchecked) {
        return {CheckOutcome::Unchecked, row.checkFailure.value_or(kLinkVerdictUnchecked)};
    }
    if (*row.linkVerdict == kLinkVerdictFound || *row.linkVerdict == kLinkVerdictNofollow) {
        return {CheckOutcome::Linked, {}};
    }
    if (*row.linkVerdict == submission::verdictText(submission::LinkVerdict::Kind::OwnSite)) {
        return {CheckOutcome::OwnSite, {}};
    }
    // 仅文字, 无, and any verdict added later.
    return {CheckOutcome::NotLinked, {}};
}

// False exactly when applyCheck would leave the page alone (LedgerStep::counted false).
bool reachesSite(const HistoryRow& row) {
    return checkFactsOf(row).outcome != CheckOutcome::NotReached;
}

// The url test keeps out rows from templates that named no page.
bool countsInLedger(const LedgerRunInfo& run, const HistoryRow& row) {
    // A template that could not be read names no page.
    return run.checkLinks && run.domainKey.has_value() && !row.url.empty();
}

// Any row that reached the site updates the template, verdict, time, run and check count. It does
// so even when the site did not answer, so the verdict is none on failed rows.
LedgerStep applyCheck(LedgerPageRecord& page, std::int64_t runId, const LedgerRunInfo& run, const HistoryRow& row) {
    CheckFacts facts = checkFactsOf(row);
    LedgerStep step;
    if (facts.outcome == CheckOutcome::NotReached) {
        return step;
    }
    step.counted = true;
    page.templateId = row.templateId;
    page.templateText = row.templateText;
    page.verdict = row.status == submission::kStatusSuccess ? row.linkVerdict : std::nullopt;
    page.lastCheckedUtc = run.startedUtc;
    page.lastRunId = runId;
    ++page.checkedCount;
    if (facts.outcome == CheckOutcome::Unanswered) {
        // Only the first unanswered check of a streak sets its start.
        if (page.unreachableChecks == 0) {
            page.unreachableSinceUtc = run.startedUtc;
        }
        ++page.unreachableChecks;
        // Example: checks at hour 0, 24 and 48 make three in a row spanning 48 h, so the page is
        // lost. Three checks within one day stay 未知 until a later unanswered check comes at least
        // 48 h after the first one.
        if (page.unreachableChecks >= kUnreachableChecks &&
            spansUnreachableTime(page.unreachableSinceUtc, run.startedUtc)) {
            becomeLost(page, step, LostReason::Unreachable);
        } else {
            becomeUnknown(page, std::move(facts.reason));
        }
        return step;
    }
    // The site answered.
    page.unreachableChecks = 0;
    page.unreachableSinceUtc.reset();
    switch (facts.outcome) {
        case CheckOutcome::Linked:
            // A toldLinked of none (never told) or false (lost or not linked last time) gives 新增.
            // Only true gives 在.
            page.state = page.toldLinked == true ? LedgerState::Present : LedgerState::New;
            step.isNew = page.state == LedgerState::New;
            page.toldLinked = true;
            page.lostReason.reset();
            page.unknownReason.reset();
            page.lossTold = false;
            ++page.linkedCount;
            // firstLinkedUtc is set once and never moved. lastLinkedUtc follows every linked
            // check.
            if (!page.firstLinkedUtc) {
                page.firstLinkedUtc = run.startedUtc;
            }
            page.lastLinkedUtc = run.startedUtc;
            break;
        case CheckOutcome::NotLinked:
            becomeLost(page, step, LostReason::LinkRemoved);
            break;
        case CheckOutcome::OwnSite:
            becomeLost(page, step, LostReason::OwnSite);
            break;
        case CheckOutcome::PageGone:
            becomeLost(page, step, LostReason::PageGone);
            break;
        // Only Unchecked reaches here, because NotReached and Unanswered have already returned.
        default:
            // Unchecked: nothing is known of the link; the next check is compared with the one before it.
            becomeUnknown(page, std::move(facts.reason));
            break;
    }
    return step;
}

// Pages in any other state are left as they are.
void markLossTold(LedgerPageRecord& page) {
    if (page.state == LedgerState::Lost) {
        page.lossTold = true;
    }
}

std::string_view lostReasonText(LostReason reason) {
    return namesOf(reason).text;
}

std::string_view lostReasonCode(LostReason reason) {
    return namesOf(reason).code;
}

std::optional<LostReason> lostReasonOfCode(std::string_view code) {
    for (const ReasonNames& names : kReasonNames) {
        if (names.code == code) {
            return names.reason;
        }
    }
    return std::nullopt;
}

std::string_view ledgerStateText(LedgerState state) {
    return namesOf(state).text;
}

// Returns none for unknown text, whereas ledgerStateOfCode falls back to Unknown.
std::optional<LedgerState> ledgerStateOf(std::string_view text) {
    for (const StateNames& names : kStateNames) {
        if (names.text == text) {
            return names.state;
        }
    }
    return std::nullopt;
}

std::string_view ledgerStateCode(LedgerState state) {
    return namesOf(state).code;
}

// A code the file holds that is not listed reads as Unknown rather than failing.
LedgerState ledgerStateOfCode(std::string_view code) {
    for (const StateNames& names : kStateNames) {
        if (names.code == code) {
            return names.state;
        }
    }
    return LedgerState::Unknown;
}

// None when LinkDomain cannot make a domain of the typed text. The key is then the domain's
// name().
std::optional<std::string> ledgerDomainKey(std::string_view typed) {
    const std::optional<submission::LinkDomain> domain = submission::LinkDomain::fromTyped(typed);
    if (!domain) {
        return std::nullopt;
    }
    return domain->name();
}

}  // namespace mervosk::history
