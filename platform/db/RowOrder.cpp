// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/RowOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace mervosk::db {
namespace {

// Ranks two values first by class of kind, then within the class: numbers by value, with integers
// and reals compared exactly and NaN below every number, and texts or binaries by their bytes.
// sortRowsDescending applies this order to one key column. It leaves rows alone when they are
// already non-increasing, reverses them when they are strictly increasing, and otherwise
// stable-sorts an index permutation that the snapshot then applies.
int rank(ValueView::Kind kind) {
    switch (kind) {
        case ValueView::Kind::Null:
            return 0;
        case ValueView::Kind::Integer:
        case ValueView::Kind::Real:
            return 1;
        case ValueView::Kind::Text:
            return 2;
        case ValueView::Kind::Binary:
            return 3;
    }
    return 0;
}

template <typename T>
int threeWay(T a, T b) {
    return (a < b) ? -1 : (b < a ? 1 : 0);
}

// Exact, although an int64 does not always fit a double: compare whole parts first, then the fraction.
int compareIntegerWithReal(std::int64_t i, double d) {
    if (std::isnan(d)) {
        return 1;
    }
    // 2^63 is the smallest double above every int64, so any larger d beats i; -2^63 itself still
    // converts exactly.
    constexpr double two63 = 9223372036854775808.0;
    if (d >= two63) {
        return -1;
    }
    if (d < -two63) {
        return 1;
    }
    // Truncation is toward zero, so 3.5 and -3.5 give 3 and -3; -4 against -3.5 is decided here as
    // -4 against -3.
    const auto whole = static_cast<std::int64_t>(d);
    if (i != whole) {
        return threeWay(i, whole);
    }
    // Equal whole parts leave the fraction to decide: 3 against 3.5 leaves 0.5, so the integer is
    // smaller.
    const double fraction = d - static_cast<double>(whole);
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

int compareNumbers(const ValueView& a, const ValueView& b) {
    const bool aInt = a.kind() == ValueView::Kind::Integer;
    const bool bInt = b.kind() == ValueView::Kind::Integer;
    if (aInt && bInt) {
        return threeWay(a.integerValue(), b.integerValue());
    }
    if (aInt) {
        return compareIntegerWithReal(a.integerValue(), b.realValue());
    }
    if (bInt) {
        return -compareIntegerWithReal(b.integerValue(), a.realValue());
    }
    const double x = a.realValue();
    const double y = b.realValue();
    if (std::isnan(x) || std::isnan(y)) {
        // A NaN maps to false, so it sorts first and two NaNs compare equal.
        return threeWay(!std::isnan(x), !std::isnan(y));
    }
    return threeWay(x, y);
}

}  // namespace

int compareValues(const ValueView& a, const ValueView& b) {
    const int ra = rank(a.kind());
    const int rb = rank(b.kind());
    if (ra != rb) {
        return threeWay(ra, rb);
    }
    switch (ra) {
        case 1:
            return compareNumbers(a, b);
        case 2:
        case 3:
            return threeWay(a.bytes().compare(b.bytes()), 0);
        default:
            return 0;
    }
}

void sortRowsDescending(TableSnapshot& table, std::size_t keyColumn) {
    const std::size_t rows = table.rowCount();
    const auto key = [&](std::size_t row) { return table.at(row, keyColumn); };
    // Files often hold their rows by id already, either way round: spare those the sort.
    bool descending = true;
    bool strictlyAscending = true;
    // Zero or one row leaves descending true and returns unchanged; the scan stops once neither
    // flag can still hold.
    for (std::size_t row = 1; row < rows && (descending || strictlyAscending); ++row) {
        const int order = compareValues(key(row - 1), key(row));
        descending = descending && order >= 0;
        strictlyAscending = strictlyAscending && order < 0;
    }
    if (descending) {
        return;
    }
    std::vector<std::size_t> order(rows);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Reversal is only taken when keys are strictly increasing, because reversing equal keys would
    // swap their order.
    if (strictlyAscending) {
        std::reverse(order.begin(), order.end());
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t x, std::size_t y) { return compareValues(key(x), key(y)) > 0; });
    }
    table.reorderRows(std::move(order));
}

}  // namespace mervosk::db
