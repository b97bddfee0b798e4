// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include "platform/text/Gbk.h"
#include "platform/text/TextConverter.h"

namespace mervosk::text {
namespace {

// Checks that codePageCharset gives a charset name for each listed code page and "" for 0 and for
// unknown ones. It also checks one TextConverter: it converts several texts in turn and throws
// ConversionError on bytes it can't convert or on an unknown charset. With convertLossy, it puts
// the given replacement in place of bytes it can't convert.
struct CharsetCase {
    const char* name;
    std::uint16_t codePage;
    const char* charset;
};

class CodePageCharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(CodePageCharsetTest, NamesWhatIconvConverts) {
    EXPECT_EQ(codePageCharset(GetParam().codePage), GetParam().charset);
}

// Code 0 and codes with no entry, such as 1 and 60000, give the empty name.
INSTANTIATE_TEST_SUITE_P(Cases, CodePageCharsetTest,
                         testing::Values(CharsetCase{"SimplifiedChinese", 936, "CP936"},
                                         CharsetCase{"WesternEurope", 1252, "CP1252"},
                                         CharsetCase{"Cyrillic", 1251, "CP1251"},
                                         CharsetCase{"TraditionalChinese", 950, "CP950"},
                                         CharsetCase{"Utf8", 65001, "UTF-8"}, CharsetCase{"None", 0, ""},
                                         CharsetCase{"Unknown", 1, ""}, CharsetCase{"UnknownHigh", 60000, ""}),
                         [](const testing::TestParamInfo<CharsetCase>& p) { return std::string(p.param.name); });

TEST(TextConverter, ConvertsManyTextsWithOneDescriptor) {
    TextConverter gbk("UTF-8", "CP936");
    EXPECT_EQ(gbk.convert("\xC0\xFD\xD7\xD3", "bad"), "例子");
    // After a multi-byte text, the same converter still passes ASCII and empty text through
    // unchanged.
    EXPECT_EQ(gbk.convert("abc", "bad"), "abc");
    EXPECT_EQ(gbk.convert("", "bad"), "");
}

TEST(TextConverter, LossyReplacesWhatCannotBeConverted) {
    TextConverter gbk("UTF-8", "CP936");
    EXPECT_THROW(gbk.convert("a\xFF"
                             "b",
                             "bad"),
                 ConversionError);
    // The lossy form goes on after the bad byte, so the valid pair after it still converts.
    EXPECT_EQ(gbk.convertLossy("a\xFF"
                               "b\xC0\xFD",
                               "\xEF\xBF\xBD"),
              "a\xEF\xBF\xBD"
              "b例");
    EXPECT_EQ(gbk.convertLossy("\xC0", "?"), "?");  // cut off in the middle of a character
}

TEST(TextConverter, UnknownCharsetIsRefused) {
    // CP1 is refused when the converter is made, before any text is given.
    EXPECT_THROW(TextConverter("UTF-8", "CP1"), ConversionError);
}

}  // namespace
}  // namespace mervosk::text
