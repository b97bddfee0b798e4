// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>

#include "platform/text/HexDigit.h"
#include "platform/text/PercentEncoding.h"

namespace mervosk::text {
namespace {

// Tests percentEncode with letters as the keep predicate, so every byte except an ASCII letter is
// escaped. Also tests appendPercentEscape and the round trip between hexDigit and hexValue.
bool letters(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct EncodeCase {
    const char* name;
    std::string bytes;
    std::string encoded;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class PercentEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncode, EscapesWhatIsNotKept) {
    EXPECT_EQ(percentEncode(GetParam().bytes, letters), GetParam().encoded);
}

// Digits and signs are escaped too, since letters keeps nothing else; "%" itself becomes %25. Each
// byte of a multi-byte character is escaped on its own. The NUL case has an explicit length of 4
// so the NUL is part of the text.
INSTANTIATE_TEST_SUITE_P(Cases, PercentEncode,
                         testing::Values(EncodeCase{"Empty", "", ""}, EncodeCase{"AllKept", "abcXYZ", "abcXYZ"},
                                         EncodeCase{"DigitsAndSigns", "a1 /%", "a%31%20%2F%25"},
                                         EncodeCase{"NulAndHighBytes", std::string("\0\x7F\x80\xFF", 4),
                                                    "%00%7F%80%FF"},
                                         EncodeCase{"Utf8", "中", "%E4%B8%AD"}),
                         [](const testing::TestParamInfo<EncodeCase>& p) { return std::string(p.param.name); });

TEST(PercentEscape, IsAppended) {
    std::string out = "x";
    // Each byte becomes three characters, with upper-case hex digits and a leading zero: 0x0A
    // gives "%0A".
    appendPercentEscape(out, 0x0A);
    appendPercentEscape(out, 0xBC);
    EXPECT_EQ(out, "x%0A%BC");
}

TEST(HexDigit, EveryValueInBothCasesAndBack) {
    const std::string lower = "0123456789abcdef";
    const std::string upper = "0123456789ABCDEF";
    for (unsigned value = 0; value < 16; ++value) {
        EXPECT_EQ(hexDigit(value, HexLetters::Lower), lower[value]);
        EXPECT_EQ(hexDigit(value, HexLetters::Upper), upper[value]);
        // hexValue reads either case back to the same value, as an int.
        EXPECT_EQ(hexValue(hexDigit(value, HexLetters::Lower)), static_cast<int>(value));
        EXPECT_EQ(hexValue(hexDigit(value, HexLetters::Upper)), static_cast<int>(value));
    }
}

}  // namespace
}  // namespace mervosk::text
