// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/FailureText.h"
#include "platform/http/Outcome.h"
#include "tests/http/Attempt.h"

namespace mervosk::http {
namespace {

// Tests the two rules applied to a parsed response head, with no network involved. contentLengthOf
// turns the Content-Length header text into a number or -1, and failureOf decides from status and
// Location whether a response failed. failureTextOf joins failureOf with failureText so each check
// compares one string.
struct LengthCase {
    const char* name;
    std::optional<std::string> header;
    std::int64_t value;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentLengthValue : public testing::TestWithParam<LengthCase> {};

// Blanks and tabs around the digits are trimmed and one leading sign is allowed; empty text, a
// bare sign, letters, hex, inner spaces or overflow give -1.
TEST_P(ContentLengthValue, IsTrimmedDecimalOrMinusOne) {
    ResponseHead head;
    head.contentLength = GetParam().header;
    EXPECT_EQ(contentLengthOf(head), GetParam().value);
}

// The largest accepted value is the int64 maximum, 9223372036854775807; one more overflows and
// yields -1. A minus sign is accepted, so "-5" comes back as -5, not -1.
INSTANTIATE_TEST_SUITE_P(Values, ContentLengthValue,
                         testing::Values(LengthCase{"Missing", std::nullopt, -1}, LengthCase{"Plain", "1234", 1234},
                                         LengthCase{"Zero", "0", 0}, LengthCase{"Blanks", " \t 77 \t", 77},
                                         LengthCase{"LeadingZeros", "007", 7}, LengthCase{"Negative", "-5", -5},
                                         LengthCase{"Plus", "+5", 5}, LengthCase{"Empty", "", -1},
                                         LengthCase{"SignOnly", "-", -1}, LengthCase{"Letters", "12ab", -1},
                                         LengthCase{"Hex", "0x10", -1}, LengthCase{"InnerSpace", "1 2", -1},
                                         LengthCase{"Largest", "9223372036854775807", 9223372036854775807LL},
                                         LengthCase{"TooLarge", "9223372036854775808", -1}),
                         [](const testing::TestParamInfo<LengthCase>& row) { return row.param.name; });

// The failure's text, or "none".
std::string failureTextOf(const ResponseHead& head) {
    const std::optional<Failure> failure = failureOf(head);
    return failure ? failureText(*failure) : "none";
}

// Success takes a status from 200 to 299 and no Location; 199 and 300 fail as HttpStatus, and a
// Location makes a 2xx or 3xx status a RedirectNotFollowed failure.
TEST(FailureOf, SuccessNeedsTwoHundredsAndNoLocation) {
    ResponseHead head;
    head.status = 200;
    EXPECT_FALSE(failureOf(head));
    head.status = 199;
    EXPECT_EQ(failureTextOf(head), "HTTP 199");
    EXPECT_EQ(failureOf(head), (Failure{.kind = FailureKind::HttpStatus, .status = 199}));
    head.status = 300;
    EXPECT_EQ(failureTextOf(head), "HTTP 300");
    head.location = "/x";
    EXPECT_EQ(failureTextOf(head), "redirect to /x");
    EXPECT_EQ(failureOf(head), (Failure{.kind = FailureKind::RedirectNotFollowed, .location = "/x"}));
    // A Location outweighs a 2xx status: 250 with one still reads as a redirect.
    head.status = 250;
    EXPECT_EQ(failureTextOf(head), "redirect to /x");
}

}  // namespace
}  // namespace mervosk::http
