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
    Lost,     ///< "丢失": not linked now (仅文字, 无, 本站, or the row failed)
    Unknown,  ///< "未知": the page could not be checked now; never called lost
};

/// One page that was linked (有链接 or nofollow) in at least one checking run of the domain.
struct LedgerEntry {
    LedgerState state = LedgerState::Unknown;
    std::string url;             ///< the address as it was requested
    std::string verdict;         ///< at its latest check, as the lists show it; empty when that row failed
    std::string firstLinkedUtc;  ///< ISO 8601 in UTC, like RecordedRun::startedUtc
    std::string lastCheckedUtc;
    std::int64_t linkedCount = 0;   ///< checks that found it linked
    std::int64_t checkedCount = 0;  ///< checks of it in all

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
