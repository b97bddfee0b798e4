// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "submission/RunSettings.h"

namespace mervosk::submission {
namespace {

using Kind = SettingValueError::Kind;

// One checkedNumber case: which number is checked, the text, and either the value it must give or
// the kind and exact message it must throw.
struct NumberCase {
    const char* name;
    RunNumber number;
    std::string text;
    std::optional<int> value;  ///< nothing: refused with `kind`
    // Defaults to unreadable, so accepting cases and unreadable ones can leave it out.
    Kind kind = Kind::unreadable;
    const char* reason = "";
};

// Prints only the case name in gtest's messages.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedNumberTest : public testing::TestWithParam<NumberCase> {};

// Accepting cases compare the returned value. Refusing cases need a SettingValueError with the
// case's kind and what() text, and FAIL if nothing is thrown. Any other exception type escapes the
// catch and also fails the test.
TEST_P(CheckedNumberTest, TakesOrRefusesTheText) {
    const NumberCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(checkedNumber(c.number, c.text), *c.value);
        return;
    }
    try {
        checkedNumber(c.number, c.text);
        FAIL() << "taken: " << c.text;
    } catch (const SettingValueError& e) {
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_STREQ(e.what(), c.reason);
    }
}

// One message for every unreadable text, whichever number it is meant for.
const char* const kUnreadable = "无法识别";

// Ranges: maxRedirects 0 to 100, jobs 1 to 512, timeoutMs 1 to 2147483647, the largest int. A
// leading "+" and leading zeros are accepted ("+8" gives 8). Leading blanks, fractions, hex,
// units, words and full-width digits are unreadable. Text beyond any integer type, like twenty-six
// nines, and "-1" for redirects are outOfRange, each message quoting that number's own range.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedNumberTest,
    testing::Values(
        NumberCase{"RedirectsLowestEnd", RunNumber::maxRedirects, "0", 0},
        NumberCase{"RedirectsHighestEnd", RunNumber::maxRedirects, "100", 100},
        NumberCase{
            "RedirectsAboveTheEnd", RunNumber::maxRedirects, "101", {}, Kind::outOfRange, "超出范围（0 到 100）"},
        NumberCase{"RedirectsNegative", RunNumber::maxRedirects, "-1", {}, Kind::outOfRange, "超出范围（0 到 100）"},
        NumberCase{"JobsLowestEnd", RunNumber::jobs, "1", 1}, NumberCase{"JobsHighestEnd", RunNumber::jobs, "512", 512},
        NumberCase{"JobsOneAbove", RunNumber::jobs, "513", {}, Kind::outOfRange, "超出范围（1 到 512）"},
        NumberCase{"JobsZero", RunNumber::jobs, "0", {}, Kind::outOfRange, "超出范围（1 到 512）"},
        NumberCase{"JobsWithPlus", RunNumber::jobs, "+8", 8},
        NumberCase{"JobsLeadingZeros", RunNumber::jobs, "0000000000000000000000016", 16},
        NumberCase{"TimeoutLowestEnd", RunNumber::timeoutMs, "1", 1},
        NumberCase{"TimeoutHighestEnd", RunNumber::timeoutMs, "2147483647", 2147483647},
        NumberCase{
            "TimeoutOneAbove", RunNumber::timeoutMs, "2147483648", {}, Kind::outOfRange, "超出范围（1 到 2147483647）"},
        NumberCase{"TooLargeForAnyType",
                   RunNumber::jobs,
                   "99999999999999999999999999",
                   {},
                   Kind::outOfRange,
                   "超出范围（1 到 512）"},
        NumberCase{"TooSmallForAnyType",
                   RunNumber::jobs,
                   "-99999999999999999999999999",
                   {},
                   Kind::outOfRange,
                   "超出范围（1 到 512）"},
        NumberCase{"Empty", RunNumber::jobs, "", {}, Kind::unreadable, kUnreadable},
        NumberCase{"SignAlone", RunNumber::jobs, "-", {}, Kind::unreadable, kUnreadable},
        NumberCase{"Word", RunNumber::jobs, "sixteen", {}, Kind::unreadable, kUnreadable},
        NumberCase{"WithUnit", RunNumber::timeoutMs, "100ms", {}, Kind::unreadable, kUnreadable},
        NumberCase{"Blank", RunNumber::jobs, " 8", {}, Kind::unreadable, kUnreadable},
        NumberCase{"Fraction", RunNumber::timeoutMs, "1.5", {}, Kind::unreadable, kUnreadable},
        NumberCase{"Hexadecimal", RunNumber::timeoutMs, "0x10", {}, Kind::unreadable, kUnreadable},
        NumberCase{"FullWidthDigits", RunNumber::jobs, "１６", {}, Kind::unreadable, kUnreadable}),
    [](const testing::TestParamInfo<NumberCase>& p) { return std::string(p.param.name); });

// The defaults are 0 redirects, 1 job and 5000 ms, each inside its range. https is off and no CA
// file is set.
TEST(RunSettingsRules, DefaultsLieInTheirRanges) {
    const RunSettings defaults;
    EXPECT_EQ(checkedNumber(RunNumber::maxRedirects, defaults.maxRedirects), 0);
    EXPECT_EQ(checkedNumber(RunNumber::jobs, defaults.jobs), 1);
    EXPECT_EQ(checkedNumber(RunNumber::timeoutMs, defaults.timeoutMs), 5000);
    EXPECT_FALSE(defaults.https);
    EXPECT_EQ(defaults.caFile, "");
}

// rangeText gives the range in the same words as the outOfRange messages, e.g. "1 到 512" for jobs.
TEST(RunSettingsRules, RangeIsWrittenAsTheMessagesWriteIt) {
    EXPECT_EQ(rangeText(RunNumber::maxRedirects), "0 到 100");
    EXPECT_EQ(rangeText(RunNumber::jobs), "1 到 512");
    EXPECT_EQ(rangeText(RunNumber::timeoutMs), "1 到 2147483647");
}

}  // namespace
}  // namespace mervosk::submission
