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

struct OrderCase {
    const char* name;
    Value smaller;
    Value larger;
};

class CompareValuesTest : public testing::TestWithParam<OrderCase> {};

TEST_P(CompareValuesTest, OrdersAsSqliteDoes) {
    EXPECT_LT(compareValues(GetParam().smaller, GetParam().larger), 0);
    EXPECT_GT(compareValues(GetParam().larger, GetParam().smaller), 0);
    EXPECT_EQ(compareValues(GetParam().smaller, GetParam().smaller), 0);
}

constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareValuesTest,
    testing::Values(OrderCase{"NullBeforeNumber", Value(), Value::integer(-100)},
                    OrderCase{"NumbersByValue", Value::integer(9), Value::integer(10)},
                    OrderCase{"NegativeNumbers", Value::integer(-10), Value::integer(-9)},
                    OrderCase{"IntegerAndReal", Value::integer(2), Value::real(2.5)},
                    OrderCase{"RealAndInteger", Value::real(-2.5), Value::integer(-2)},
                    OrderCase{"LargeIntegerAgainstItsRoundedReal", Value::integer(big - 1), Value::real(9.3e18)},
                    OrderCase{"NumberBeforeText", Value::integer(100), Value::text("1")},
                    OrderCase{"TextsByBytes", Value::text("10"), Value::text("9")},
                    OrderCase{"UpperBeforeLower", Value::text("B"), Value::text("a")},
                    OrderCase{"ChineseAfterAscii", Value::text("z"), Value::text("中")},
                    OrderCase{"EmptyTextBeforeText", Value::text(""), Value::text("a")},
                    OrderCase{"NullBeforeEmptyText", Value(), Value::text("")},
                    OrderCase{"TextBeforeBinary", Value::text("zzz"), Value::binary("a")}),
    [](const testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

TEST(CompareValues, IntegerEqualsTheSameReal) { EXPECT_EQ(compareValues(Value::integer(3), Value::real(3.0)), 0); }

TEST(SortRowsDescending, LargestFirstNullsLastEqualKeysKeepTheirOrder) {
    TableSnapshot table({"id", "tag"});
    const std::vector<std::pair<Value, std::string>> rows = {
        {Value(), "n1"}, {Value::integer(2), "a"}, {Value::integer(10), "b"}, {Value::integer(2), "c"},
        {Value(), "n2"}, {Value::integer(9), "d"}, {Value::integer(2), "e"},
    };
    for (const auto& [id, tag] : rows) {
        std::vector<Value> row{id, Value::text(tag)};
        table.appendRow(row);
    }
    sortRowsDescending(table, 0);
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
        tags.push_back(table.at(i, 1).bytes());
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"b", "d", "a", "c", "e", "n1", "n2"}));
}

TEST(Value, KeepsNullApartFromEmptyText) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_FALSE(Value::text("").isNull());
    EXPECT_EQ(Value::text("").toText(), "");
    EXPECT_THROW((void)Value().toText(), std::logic_error);
}

TEST(Value, NumbersReadAsText) {
    EXPECT_EQ(Value::integer(-42).toText(), "-42");
    EXPECT_EQ(Value::real(2.5).toText(), "2.5");
    EXPECT_EQ(Value::real(0.1).toText(), "0.1");
    EXPECT_TRUE(Value::real(1).isNumber());
    EXPECT_FALSE(Value::text("1").isNumber());
}

}  // namespace
}  // namespace mervosk::db
