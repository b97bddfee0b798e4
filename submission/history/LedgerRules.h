// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "submission/history/LedgerEntry.h"

namespace mervosk::history {

/// What one check of a page tells about its link.
enum class CheckOutcome {
    Linked,     ///< 有链接 or nofollow
    NotLinked,  ///< any other verdict, or the row failed
    Unknown,    ///< 无法检查: the page could not be read, so nothing is known
};

/// The outcome of a row of a checking run, from its status and its verdict text (texts, so that verdicts
/// added later count as not linked). A 成功 row without a verdict is Unknown.
CheckOutcome checkOutcomeOf(std::string_view status, const std::optional<std::string>& verdict);

/// A page's new standing after one more check.
struct LedgerStep {
    LedgerState state = LedgerState::Unknown;
    bool isNew = false;   ///< counts in the run's 新增
    bool isLost = false;  ///< counts in the run's 丢失
    /// Whether the page is linked as far as the checks that could tell know; none before any of them.
    std::optional<bool> toldLinked;
};

/// The step from `toldLinked` (as the latest check that could tell left it) by a check with `outcome`. A check
/// that cannot tell (无法检查) never loses a link and is passed over when the next check is compared, so that a
/// page linked, then unreadable, then gone counts as lost once.
LedgerStep ledgerStep(std::optional<bool> toldLinked, CheckOutcome outcome);

/// "新增", "在", "丢失", "未知".
std::string_view ledgerStateText(LedgerState state);
/// The state whose ledgerStateText() is `text`; none for any other text.
std::optional<LedgerState> ledgerStateOf(std::string_view text);

/// How the history file writes a state: new, present, lost, unknown.
std::string_view ledgerStateCode(LedgerState state);
/// The state of a code the file holds; Unknown for any other text.
LedgerState ledgerStateOfCode(std::string_view code);

/// The key a domain's ledger is kept under: the domain as the page check compares it, so that
/// "www.Example.com" and "example.com" share one ledger. None when no host name can be made of `typed`.
std::optional<std::string> ledgerDomainKey(std::string_view typed);

}  // namespace mervosk::history
