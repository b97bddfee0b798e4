// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerOrder.h"

#include <algorithm>
#include <compare>
#include <cstdint>

#include "ui/LedgerModel.h"
#include "ui/LedgerText.h"

namespace mervosk::ui {
namespace {

// Compares ledger pages for sorting. naturalOrder compares strings with digit runs taken by value
// and ASCII letters folded to lower case, while stateRank and ratioOrder give the state and count
// columns their order. columnOrder picks the comparison for a column. sortLedgerRows stable-sorts
// row positions with it and breaks ties by address, and naturalLess exposes the string comparison
// alone.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::weak_ordering naturalOrder(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Two numbers: the one with more digits, leading zeros aside, is the larger.
            while (i < a.size() && a[i] == '0') {
                ++i;
            }
            while (j < b.size() && b[j] == '0') {
                ++j;
            }
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            // With the zeros gone, a longer run is a larger number, so p/10 sorts after p/2
            // without converting, and long runs cannot overflow.
            if (const auto byLength = endA - i <=> endB - j; byLength != 0) {
                return byLength;
            }
            if (const auto byDigits = a.substr(i, endA - i) <=> b.substr(j, endB - j); byDigits != 0) {
                return byDigits;
            }
            i = endA;
            j = endB;
            continue;
        }
        // Only ASCII A–Z fold; other bytes, including each byte of multi-byte UTF-8, compare as
        // unsigned values.
        if (const auto byChar = static_cast<unsigned char>(folded(a[i])) <=> static_cast<unsigned char>(folded(b[j]));
            byChar != 0) {
            return byChar;
        }
        ++i;
        ++j;
    }
    // When one string runs out first, the one with more left is larger, so ab comes before abc.
    return (a.size() - i) <=> (b.size() - j);
}

int stateRank(history::LedgerState state) {
    // A state missing from kLedgerStates ranks 4, after every listed state.
    return static_cast<int>(std::find(kLedgerStates.begin(), kLedgerStates.end(), state) - kLedgerStates.begin());
}

// linked/checked against another's, without dividing; a page never checked counts as none linked.
std::strong_ordering ratioOrder(const history::LedgerEntry& a, const history::LedgerEntry& b) {
    const std::int64_t checkedA = std::max<std::int64_t>(a.checkedCount, 1);
    const std::int64_t checkedB = std::max<std::int64_t>(b.checkedCount, 1);
    // Cross-multiplying keeps the comparison in integers: 3/4 against 1/2 compares 3*2=6 with
    // 1*4=4, so 3/4 is larger.
    if (const auto byRatio = a.linkedCount * checkedB <=> b.linkedCount * checkedA; byRatio != 0) {
        return byRatio;
    }
    return a.checkedCount <=> b.checkedCount;  // 4/4 above 1/1: more checks say more
}

std::weak_ordering columnOrder(const history::LedgerEntry& a, const history::LedgerEntry& b, int column) {
    switch (column) {
        case LedgerModel::StateColumn:
            return stateRank(a.state) <=> stateRank(b.state);
        case LedgerModel::ReasonColumn:
            return naturalOrder(ledgerReasonWord(a).toStdString(), ledgerReasonWord(b).toStdString());
        case LedgerModel::UrlColumn:
            return naturalOrder(a.url, b.url);
        case LedgerModel::VerdictColumn:
            return naturalOrder(a.verdict, b.verdict);
        case LedgerModel::FirstLinkedColumn:
            // ISO 8601 in UTC: the text's order is the time's.
            return a.firstLinkedUtc <=> b.firstLinkedUtc;
        case LedgerModel::LastCheckedColumn:
            return a.lastCheckedUtc <=> b.lastCheckedUtc;
        case LedgerModel::CountColumn:
            return ratioOrder(a, b);
        default:
            return std::weak_ordering::equivalent;
    }
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
    return naturalOrder(a, b) < 0;
}

void sortLedgerRows(std::vector<std::size_t>& rows, const std::vector<history::LedgerEntry>& entries, int column,
                    Qt::SortOrder order) {
    if (column < 0 || column >= LedgerModel::ColumnCount) {
        return;
    }
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t left, std::size_t right) {
        const history::LedgerEntry& a = entries[left];
        const history::LedgerEntry& b = entries[right];
        std::weak_ordering by = columnOrder(a, b, column);
        // A tie on the column falls back to the address; for the address column itself, that would
        // only repeat the same comparison.
        if (by == 0 && column != LedgerModel::UrlColumn) {
            by = naturalOrder(a.url, b.url);
        }
        // The test is flipped rather than the result reversed, so equal rows keep their earlier
        // order even when descending, and stable_sort preserves it.
        return descending ? by > 0 : by < 0;
    });
}

}  // namespace mervosk::ui
