// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunSettings.h"

namespace mervosk::submission {
namespace {

// Stops counting past this: any bigger number is out of every range all the same.
constexpr long long kSaturated = 1'000'000'000'000'000'000LL;

}  // namespace

int checkedNumber(RunNumber number, std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        throw SettingValueError(SettingValueError::Kind::unreadable, "无法识别");
    }
    long long value = 0;
    for (const char digit : text) {
        // Saturating before the step keeps value * 10 + 9 within long long.
        value = value >= kSaturated / 10 ? kSaturated : value * 10 + (digit - '0');
    }
    return checkedNumber(number, negative ? -value : value);
}

int checkedNumber(RunNumber number, long long value) {
    if (!ruleOf(number).allows(value)) {
        throw SettingValueError(SettingValueError::Kind::outOfRange, "超出范围（" + rangeText(number) + "）");
    }
    return static_cast<int>(value);
}

std::string rangeText(RunNumber number) {
    const SettingRule& rule = ruleOf(number);
    return std::to_string(rule.min) + " 到 " + std::to_string(rule.max);
}

}  // namespace mervosk::submission
