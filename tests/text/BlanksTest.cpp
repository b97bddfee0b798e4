// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Blanks.h"

namespace mervosk::text {
namespace {

// Checks trimBlanks against a table. Each TrimCase gives a text, the byte set to drop, whether the
// wide spaces are dropped too, and the expected result. The test also checks that the result lies
// inside the text it was given. The cases cover empty and all-blank texts, blanks kept inside,
// each named byte set, and multi-byte sequences, which are kept unless they are whole and asked
// for.
struct TrimCase {
    const char* name;
    std::string text;
    std::string_view blanks;
    bool wide;  // also drops the wide spaces
    std::string trimmed;
};

// Makes gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << c.name;
}

class TrimBlanks : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimBlanks, DropsTheSetsBlanksAtBothEndsOnly) {
    const TrimCase& c = GetParam();
    const std::string_view text = c.text;
    // The wide spaces go in through a third argument only when the case asks for them.
    const std::string_view trimmed = c.wide ? trimBlanks(text, c.blanks, kWideSpaces) : trimBlanks(text, c.blanks);
    EXPECT_EQ(std::string(trimmed), c.trimmed);
    // A view into the text, never a copy.
    EXPECT_GE(trimmed.data(), text.data());
    EXPECT_LE(trimmed.data() + trimmed.size(), text.data() + text.size());
}

// A byte outside the set stops the trim at that end: "\r a \r\n" with kSpaceTabCr keeps "\r\n"
// because "\n" ends the text. The NUL case is built with an explicit length of 8, so its inner and
// final NULs belong to the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimBlanks,
    testing::Values(
        TrimCase{"Empty", "", kSpaceTab, false, ""}, TrimCase{"NothingToDrop", "a b", kSpaceTab, false, "a b"},
        TrimCase{"BothEndsInnerKept", " \ta \t b\t ", kSpaceTab, false, "a \t b"},
        TrimCase{"AllBlanks", " \t \t", kSpaceTab, false, ""},
        TrimCase{"LineEndsAreNoSpaceOrTab", "\r\na\r\n", kSpaceTab, false, "\r\na\r\n"},
        TrimCase{"CrOfALineSplitAtLf", "\r a \r\n", kSpaceTabCr, false, "a \r\n"},
        TrimCase{"LineEnds", "\r\n\t a\n\r", kSpaceTabLineEnds, false, "a"},
        TrimCase{"HtmlWhitespaceHasFormFeedNotVerticalTab", "\f\n a\r\f\v", kAsciiWhitespace, false, "a\r\f\v"},
        TrimCase{"EveryC0ControlAndNul", std::string("\0\x01\x1F a\x7F\x0B\0", 8), kC0ControlsAndSpace, false, "a\x7F"},
        TrimCase{"WideSpacesAreNotBytesOfTheSet",
                 "\xC2\xA0"
                 "a\xE3\x80\x80",
                 kC0ControlsAndSpace, false,
                 "\xC2\xA0"
                 "a\xE3\x80\x80"},
        TrimCase{"WideSpacesMixedWithBytes", "\xE3\x80\x80 \xC2\xA0\ta.com\xC2\xA0\t\xE3\x80\x80\x01",
                 kC0ControlsAndSpace, true, "a.com"},
        TrimCase{"OnlyWideSpaces", "\xC2\xA0\xE3\x80\x80\xC2\xA0", kSpaceTab, true, ""},
        TrimCase{"ACutSequenceIsKept",
                 "\xE3\x80"
                 "a\xC2",
                 kSpaceTab, true,
                 "\xE3\x80"
                 "a\xC2"},
        TrimCase{"TheLastBytesOfAnotherCharacterStay", "a\xA0 \xE4\xB8\xAD", kSpaceTab, true, "a\xA0 \xE4\xB8\xAD"},
        TrimCase{"WideSpaceInsideKept",
                 " a\xE3\x80\x80"
                 "b ",
                 kSpaceTab, true,
                 "a\xE3\x80\x80"
                 "b"}),
    [](const testing::TestParamInfo<TrimCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::text
