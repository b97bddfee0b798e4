// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/CharsetLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace mervosk::html {
namespace {

// One input string and the exact string the function under test must return; name becomes the
// test's name.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// When an expectation fails, gtest prints the case by its name rather than its fields.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// Names each instantiated test after its case, so the names must be unique and valid gtest
// identifiers.
std::string caseName(const testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

class Label : public testing::TestWithParam<TextCase> {};

TEST_P(Label, GivesTheDecoderBrowsersUse) {
    EXPECT_EQ(iconvNameOfLabel(GetParam().input), GetParam().expected);
}

// Labels are trimmed and matched regardless of case. GB2312, GBK and GB18030 all map to GB18030,
// and ISO-8859-1 and us-ascii map to CP1252. An unknown label, an empty one, iso-8859-12, or a
// number too large for any encoding gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Labels, Label,
    testing::Values(TextCase{"Utf8", " UTF8 ", "UTF-8"}, TextCase{"Gb2312", "GB2312", "GB18030"},
                    TextCase{"Gbk", "gbk", "GB18030"}, TextCase{"Gb18030", "gb18030", "GB18030"},
                    TextCase{"Big5", "Big5", "BIG5-HKSCS"}, TextCase{"ShiftJis", "Shift_JIS", "CP932"},
                    TextCase{"Latin1", "ISO-8859-1", "CP1252"}, TextCase{"Ascii", "us-ascii", "CP1252"},
                    TextCase{"Windows1251", "windows-1251", "CP1251"}, TextCase{"Iso88595", "iso-8859-5", "ISO-8859-5"},
                    TextCase{"Iso885912IsNoEncoding", "iso-8859-12", ""}, TextCase{"Unknown", "x-no-such", ""},
                    TextCase{"NumberPastAnyEncodingIsUnknown", "iso-8859-99999999999", ""}, TextCase{"Empty", "", ""}),
    caseName);

class ContentTypeCharset : public testing::TestWithParam<TextCase> {};

TEST_P(ContentTypeCharset, IsTheCharsetParameter) {
    EXPECT_EQ(charsetOfContentType(GetParam().input), GetParam().expected);
}

// Only a charset parameter after a ';' counts. Its name is matched regardless of case and
// surrounding blanks, and quotes are stripped from its value. A charset with no value, or
// "charset=" inside the media type itself, gives an empty result.
INSTANTIATE_TEST_SUITE_P(ContentTypes, ContentTypeCharset,
                         testing::Values(TextCase{"Plain", "text/html; charset=GBK", "GBK"},
                                         TextCase{"Quoted", "text/html;charset=\"utf-8\"", "utf-8"},
                                         TextCase{"AmongOthers", "text/html; foo=bar; Charset = big5 ", "big5"},
                                         TextCase{"None", "text/html", ""},
                                         TextCase{"CharsetWithoutValue", "text/html; charset", ""},
                                         TextCase{"NotAParameter", "text/charset=gbk", ""}),
                         caseName);

class MetaContentCharset : public testing::TestWithParam<TextCase> {};

TEST_P(MetaContentCharset, IsFoundAsBrowsersFindIt) {
    EXPECT_EQ(charsetOfMetaContent(GetParam().input), GetParam().expected);
}

// Meta content also accepts single quotes and blanks around '=', ends the value at ';', skips a
// word that has no '=' after it, and gives nothing for an unclosed quote.
INSTANTIATE_TEST_SUITE_P(MetaContents, MetaContentCharset,
                         testing::Values(TextCase{"Plain", "text/html; charset=gb2312", "gb2312"},
                                         TextCase{"BlanksAndQuotes", "text/html; CHARSET = 'utf-8'", "utf-8"},
                                         TextCase{"EndsAtSemicolon", "charset=big5;x=1", "big5"},
                                         TextCase{"WordWithoutEquals", "charsets; charset=gbk", "gbk"},
                                         TextCase{"UnclosedQuote", "charset=\"gbk", ""},
                                         TextCase{"None", "text/html", ""}),
                         caseName);

}  // namespace
}  // namespace mervosk::html
