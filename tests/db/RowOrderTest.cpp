// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/RowOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace mervosk::db {
namespace {

// smaller must compare below larger; the test checks both directions and that a value equals
// itself.
struct OrderCase {
    const char* name;
    ValueView smaller;
    ValueView larger;
};

class CompareValuesTest : public testing::TestWithParam<OrderCase> {};

// compareValues works as a three-way comparison, so only the sign of its result is checked.
TEST_P(CompareValuesTest, OrdersAsSqliteDoes) {
    EXPECT_LT(compareValues(GetParam().smaller, GetParam().larger), 0);
    EXPECT_GT(compareValues(GetParam().larger, GetParam().smaller), 0);
    EXPECT_EQ(compareValues(GetParam().smaller, GetParam().smaller), 0);
}

// big - 1 is 9223372036854775806, while 9.3e18 lies above every int64 value, so in that case the
// integer must still come out smaller.
constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();

// The order checked is: null before every number, numbers by value whatever the mix of integer and
// real, every number before every text, texts by raw bytes, and texts before binary. By bytes,
// "10" is below "9" because '1' is 0x31 and '9' is 0x39, "B" (0x42) is below "a" (0x61), and "z"
// (0x7A) is below "中", whose UTF-8 bytes are all 0x80 or more.
INSTANTIATE_TEST_SUITE_P(Pairs, CompareValuesTest,
                         testing::Values(OrderCase{"NullBeforeNumber", ValueView(), ValueView::integer(-100)},
                                         OrderCase{"NumbersByValue", ValueView::integer(9), ValueView::integer(10)},
                                         OrderCase{"NegativeNumbers", ValueView::integer(-10), ValueView::integer(-9)},
                                         OrderCase{"IntegerAndReal", ValueView::integer(2), ValueView::real(2.5)},
                                         OrderCase{"RealAndInteger", ValueView::real(-2.5), ValueView::integer(-2)},
                                         OrderCase{"LargeIntegerAgainstItsRoundedReal", ValueView::integer(big - 1),
                                                   ValueView::real(9.3e18)},
                                         OrderCase{"NumberBeforeText", ValueView::integer(100), ValueView::text("1")},
                                         OrderCase{"TextsByBytes", ValueView::text("10"), ValueView::text("9")},
                                         OrderCase{"UpperBeforeLower", ValueView::text("B"), ValueView::text("a")},
                                         OrderCase{"ChineseAfterAscii", ValueView::text("z"), ValueView::text("中")},
                                         OrderCase{"EmptyTextBeforeText", ValueView::text(""), ValueView::text("a")},
                                         OrderCase{"NullBeforeEmptyText", ValueView(), ValueView::text("")},
                                         OrderCase{"TextBeforeBinary", ValueView::text("zzz"), ValueView::binary("a")}),
                         [](const testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

// An integer and a real of the same value compare equal; their kinds do not separate them.
TEST(CompareValues, IntegerEqualsTheSameReal) {
    EXPECT_EQ(compareValues(ValueView::integer(3), ValueView::real(3.0)), 0);
}

// Each row pairs a sort key with a tag text; expected lists the tags in the order the sorted table
// must hold them.
struct SortCase {
    const char* name;
    std::vector<std::pair<ValueView, std::string>> rows;  // key, tag
    std::vector<std::string> expected;                    // tags after the sort
};

class SortRowsTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortRowsTest, LargestFirstNullsLastEqualKeysKeepTheirOrder) {
    // The key goes in column 0 and the tag in column 1, and rows are appended in case order so
    // that ties can be checked against that order.
    TableSnapshot table({"id", "tag"});
    for (const auto& [id, tag] : GetParam().rows) {
        const std::vector<ValueView> row{id, ValueView::text(tag)};
        table.appendRow(row);
    }
    sortRowsDescending(table, 0);
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
        tags.emplace_back(table.at(i, 1).bytes());
    }
    EXPECT_EQ(tags, GetParam().expected);
}

const ValueView null{};
ValueView id(std::int64_t n) {
    return ValueView::integer(n);
}

// In Mixed, the keys null, 2, 10, 2, null, 9, 2 sort to 10 (b), 9 (d), the three 2s in their
// original order a, c, e, and then the nulls n1, n2. Nulls are the smallest values, so they come
// last in a descending sort. Ties keep insertion order, so the sort has to be stable.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortRowsTest,
    testing::Values(
        SortCase{"Mixed",
                 {{null, "n1"}, {id(2), "a"}, {id(10), "b"}, {id(2), "c"}, {null, "n2"}, {id(9), "d"}, {id(2), "e"}},
                 {"b", "d", "a", "c", "e", "n1", "n2"}},
        SortCase{"AlreadyDescendingWithTies", {{id(3), "a"}, {id(3), "b"}, {id(1), "c"}}, {"a", "b", "c"}},
        SortCase{"StrictlyAscendingIsReversed", {{id(1), "a"}, {id(2), "b"}, {id(3), "c"}}, {"c", "b", "a"}},
        SortCase{"AscendingWithTiesKeepsTiesInOrder", {{id(1), "a"}, {id(2), "b"}, {id(2), "c"}}, {"b", "c", "a"}},
        SortCase{"AscendingNullsFirst", {{null, "n"}, {id(1), "a"}, {id(2), "b"}}, {"b", "a", "n"}},
        SortCase{"OneRow", {{id(1), "a"}}, {"a"}}, SortCase{"NoRows", {}, {}}),
    [](const testing::TestParamInfo<SortCase>& p) { return std::string(p.param.name); });

TEST(TableSnapshot, KeepsLargeAndSmallTextsApartAndIntact) {
    TableSnapshot table({"text"});
    std::vector<std::string> texts;
    // Every seventh text, starting at i = 0, is at least 70000 bytes long and the rest are i bytes
    // long, so large and small texts alternate; each must read back with exactly its own bytes at
    // its own row.
    for (int i = 0; i < 2000; ++i) {
        texts.push_back(
            std::string(static_cast<std::size_t>(i % 7 == 0 ? 70000 + i : i), static_cast<char>('a' + i % 26)));
    }
    for (const std::string& text : texts) {
        const std::vector<ValueView> row{ValueView::text(text)};
        table.appendRow(row);
    }
    ASSERT_EQ(table.rowCount(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.at(i, 0).bytes(), texts[i]) << i;
    }
}

TEST(ValueView, KeepsNullApartFromEmptyText) {
    EXPECT_TRUE(ValueView().isNull());
    EXPECT_FALSE(ValueView::text("").isNull());
    EXPECT_EQ(ValueView::text("").toText(), "");
    // Reading a null as text is a logic error, so callers must check isNull first.
    EXPECT_THROW((void)ValueView().toText(), std::logic_error);
}

TEST(ValueView, NumbersReadAsText) {
    EXPECT_EQ(ValueView::integer(-42).toText(), "-42");
    // Reals print in their shortest form, so 2.5 gives "2.5" and 0.1 gives "0.1", with no extra
    // digits.
    EXPECT_EQ(ValueView::real(2.5).toText(), "2.5");
    EXPECT_EQ(ValueView::real(0.1).toText(), "0.1");
    EXPECT_TRUE(ValueView::real(1).isNumber());
    // isNumber goes by the kind, so the text "1" is not a number even though it reads like one.
    EXPECT_FALSE(ValueView::text("1").isNumber());
}

}  // namespace
}  // namespace mervosk::db
