// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/LedgerRules.h"

#include <array>
#include <utility>

#include "submission/ResultRow.h"
#include "submission/history/HistoryRow.h"
#include "submission/linkcheck/LinkDomain.h"
#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::history {
namespace {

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

const StateNames& namesOf(LedgerState state) {
    for (const StateNames& names : kStateNames) {
        if (names.state == state) {
            return names;
        }
    }
    return kStateNames.back();
}

}  // namespace

CheckOutcome checkOutcomeOf(std::string_view status, const std::optional<std::string>& verdict) {
    if (status != submission::kStatusSuccess) {
        return CheckOutcome::NotLinked;
    }
    if (!verdict || *verdict == submission::verdictText(submission::LinkVerdict::Kind::Unchecked)) {
        return CheckOutcome::Unknown;
    }
    if (*verdict == kLinkVerdictFound || *verdict == kLinkVerdictNofollow) {
        return CheckOutcome::Linked;
    }
    return CheckOutcome::NotLinked;
}

LedgerStep ledgerStep(std::optional<bool> toldLinked, CheckOutcome outcome) {
    LedgerStep step;
    switch (outcome) {
        case CheckOutcome::Linked:
            step.state = toldLinked == true ? LedgerState::Present : LedgerState::New;
            step.isNew = step.state == LedgerState::New;
            step.toldLinked = true;
            break;
        case CheckOutcome::NotLinked:
            step.state = LedgerState::Lost;
            step.isLost = toldLinked == true;
            step.toldLinked = false;
            break;
        case CheckOutcome::Unknown:
            step.state = LedgerState::Unknown;
            step.toldLinked = toldLinked;
            break;
    }
    return step;
}

std::string_view ledgerStateText(LedgerState state) {
    return namesOf(state).text;
}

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

LedgerState ledgerStateOfCode(std::string_view code) {
    for (const StateNames& names : kStateNames) {
        if (names.code == code) {
            return names.state;
        }
    }
    return LedgerState::Unknown;
}

std::optional<std::string> ledgerDomainKey(std::string_view typed) {
    const std::optional<submission::LinkDomain> domain = submission::LinkDomain::fromTyped(typed);
    if (!domain) {
        return std::nullopt;
    }
    return domain->name();
}

}  // namespace mervosk::history
