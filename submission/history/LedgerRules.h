// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "submission/history/HistoryRow.h"
#include "submission/history/LedgerEntry.h"

namespace mervosk::history {

/// What one row of a checking run tells about its page.
enum class CheckOutcome {
    Linked,      ///< 有链接 or nofollow
    NotLinked,   ///< the page answered without the link: 仅文字, 无
    OwnSite,     ///< 本站
    PageGone,    ///< the site answered 404 or 410
    Unanswered,  ///< the site gave no usable answer: timeout, refused, reset, TLS, 5xx, other 4xx, …
    Unchecked,   ///< 无法检查, or a 成功 row without a verdict: the page came but could not be read
    NotReached,  ///< the proxy, the run's setup or a stop failed it: nothing is known of the site
};

/// The outcome of `row`, with the words that say why the page is not known (Unanswered, Unchecked).
struct CheckFacts {
    CheckOutcome outcome = CheckOutcome::NotReached;
    std::string reason;
};
CheckFacts checkFactsOf(const HistoryRow& row);

/// A page that went unanswered at this many checks in a row, spanning at least kUnreachableSpan, is lost.
inline constexpr std::int64_t kUnreachableChecks = 3;
inline constexpr std::chrono::hours kUnreachableSpan{48};

/// A page of a domain's ledger, as its checks so far leave it: the line of the file's ledger table.
struct LedgerPageRecord {
    std::optional<std::int64_t> templateId;
    std::optional<std::string> templateText;
    LedgerState state = LedgerState::Unknown;
    /// Whether the page is linked as far as the checks that could tell know; none before any of them.
    std::optional<bool> toldLinked;
    std::optional<std::string> verdict;
    std::optional<std::string> firstLinkedUtc;
    std::string lastCheckedUtc;
    std::int64_t lastRunId = 0;
    std::int64_t linkedCount = 0;
    std::int64_t checkedCount = 0;
    std::optional<LostReason> lostReason;
    std::optional<std::string> unknownReason;
    std::optional<std::string> lastLinkedUtc;
    std::optional<std::string> unreachableSinceUtc;
    std::int64_t unreachableChecks = 0;  ///< checks in a row the site did not answer
    /// Its present loss was told by a completed recheck; cleared when it is seen linked again.
    bool lossTold = false;

    bool operator==(const LedgerPageRecord&) const = default;
};

/// What a checking run is known by while its rows go into the ledger.
struct LedgerRunInfo {
    std::optional<std::string> domainKey;  ///< none: the run keeps no ledger
    bool checkLinks = false;
    std::string startedUtc;
};

/// What one check did to its page, for the run's counts.
struct LedgerStep {
    bool counted = false;  ///< the check moved the page at all (the site's own answer, or its silence)
    bool isNew = false;    ///< counts in the run's 新增: linked now, not at the check before that could tell
    bool isLost = false;   ///< counts in the run's 丢失: lost now, linked at the check before that could tell
};

/// The one rule of the ledger: takes `row` of run `runId` (started at `run.startedUtc`) into `page`. Only the
/// site's own answers move a page: a row failed by a proxy, the setup or a stop leaves it as it is; a site
/// that does not answer makes it 未知, and lost only after kUnreachableChecks such checks over kUnreachableSpan.
LedgerStep applyCheck(LedgerPageRecord& page, std::int64_t runId, const LedgerRunInfo& run, const HistoryRow& row);

/// Whether `row` tells anything of its site: false for a row failed by a proxy, the setup or a stop.
bool reachesSite(const HistoryRow& row);

/// Whether `row` of `run` is a check of a page the ledger keeps.
bool countsInLedger(const LedgerRunInfo& run, const HistoryRow& row);

/// At the end of a completed recheck: a page lost now has had its loss told.
void markLossTold(LedgerPageRecord& page);

/// "新增", "在", "丢失", "未知".
std::string_view ledgerStateText(LedgerState state);
/// The state whose ledgerStateText() is `text`; none for any other text.
std::optional<LedgerState> ledgerStateOf(std::string_view text);

/// How the history file writes a state: new, present, lost, unknown.
std::string_view ledgerStateCode(LedgerState state);
/// The state of a code the file holds; Unknown for any other text.
LedgerState ledgerStateOfCode(std::string_view code);

/// "链接已删除", "改为本站", "页面已删除", "长期打不开".
std::string_view lostReasonText(LostReason reason);
/// How the history file writes a reason: link_removed, own_site, page_gone, unreachable.
std::string_view lostReasonCode(LostReason reason);
/// The reason of a code the file holds; none for any other text.
std::optional<LostReason> lostReasonOfCode(std::string_view code);

/// The key a domain's ledger is kept under: the domain as the page check compares it, so that
/// "www.Example.com" and "example.com" share one ledger. None when no host name can be made of `typed`.
std::optional<std::string> ledgerDomainKey(std::string_view typed);

}  // namespace mervosk::history
