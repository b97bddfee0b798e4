// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mervosk::history {

/// Where a page of a domain's ledger stands at its latest check.
enum class LedgerState {
    New,      ///< "新增": linked now, and not at the check before (or never checked before)
    Present,  ///< "在": linked now and at the check before
    Lost,     ///< "丢失": the site shows the link gone (see LostReason)
    Unknown,  ///< "未知": the page could not be checked now; not yet called lost
};

/// Why a page is 丢失.
enum class LostReason {
    LinkRemoved,  ///< "链接已删除": the page answered without the link (仅文字, 无)
    OwnSite,      ///< "改为本站": the page now leads to the domain itself
    PageGone,     ///< "页面已删除": the page answered 404 or 410
    Unreachable,  ///< "长期打不开": no answer at several checks in a row over two days
};

/// One page that was linked (有链接 or nofollow) in at least one checking run of the domain.
struct LedgerEntry {
    LedgerState state = LedgerState::Unknown;
    std::string url;             ///< the address as it was requested
    std::string verdict;         ///< at its latest check, as the lists show it; empty when that row failed
    std::string firstLinkedUtc;  ///< ISO 8601 in UTC, like RecordedRun::startedUtc
    std::string lastCheckedUtc;
    std::int64_t linkedCount = 0;              ///< checks that found it linked
    std::int64_t checkedCount = 0;             ///< checks of it in all
    std::optional<LostReason> lostReason;      ///< none unless Lost
    std::optional<std::string> unknownReason;  ///< the failure, or why it could not be checked; none unless Unknown
    std::optional<std::string> lastLinkedUtc;  ///< the start of the latest run that found it linked
    /// The start of the first run of the current streak of checks the site did not answer; none once it answers.
    std::optional<std::string> unreachableSinceUtc;

    bool operator==(const LedgerEntry&) const = default;
};

/// One checking run of a domain, as the chart over time draws it.
struct LedgerPoint {
    std::int64_t runId = 0;
    std::string startedUtc;
    std::int64_t linkCount = 0;      ///< pages 有链接 in that run
    std::int64_t nofollowCount = 0;  ///< pages nofollow in that run
    std::int64_t lostCount = 0;      ///< pages linked at their check before, not in that run

    bool operator==(const LedgerPoint&) const = default;
};

}  // namespace mervosk::history
