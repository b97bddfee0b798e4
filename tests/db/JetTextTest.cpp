// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/JetText.h"

#include <gtest/gtest.h>

#include <string>

namespace mervosk::db {
namespace {

// raw is the stored bytes of a Jet 4 text; utf8 is what jet4TextToUtf8 must return for them.
struct TextCase {
    const char* name;
    std::string raw;
    std::string utf8;
};

class JetTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(JetTextTest, DecodesToUtf8) {
    EXPECT_EQ(jet4TextToUtf8(GetParam().raw), GetParam().utf8);
}

using namespace std::string_literals;

// Raw text is UTF-16 little-endian unless it starts with the bytes FF FE, which mark compressed
// text. In compressed text each byte is one character, and each zero byte toggles between one-byte
// and two-byte units: "ab", a zero, one two-byte character, a zero, then "c" gives "ab链c". A high
// surrogate not followed by a low one becomes U+FFFD, and an odd final byte is dropped.
INSTANTIATE_TEST_SUITE_P(Texts, JetTextTest,
                         testing::Values(TextCase{"Empty", "", ""}, TextCase{"Utf16Ascii", "a\0b\0"s, "ab"},
                                         TextCase{"Utf16Chinese", "\xfe\x94\xa5\x63"s, "链接"},
                                         TextCase{"CompressedAscii", "\xff\xfehttp://x/"s, "http://x/"},
                                         TextCase{"CompressedLatin1", "\xff\xfe\xe9"s, "é"},
                                         TextCase{"CompressedSwitchingToTwoBytes",
                                                  "\xff\xfe"
                                                  "ab\0\xfe\x94\0c"s,
                                                  "ab链c"},
                                         TextCase{"CompressedMarkerOnly", "\xff\xfe", ""},
                                         TextCase{"SurrogatePair", "\x3d\xd8\x00\xde"s, "\xF0\x9F\x98\x80"},
                                         TextCase{"LoneSurrogate",
                                                  "\x3d\xd8"
                                                  "a\0"s,
                                                  "\xEF\xBF\xBD"
                                                  "a"},
                                         TextCase{"OddFinalByteDropped", "a\0b"s, "a"}),
                         [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// jet3Charset gives "CP" plus the number for the code pages it knows, and CP1252 for 0 and 1.
TEST(Jet3Charset, IsTheHeadersCodePageOrWesternEurope) {
    EXPECT_EQ(jet3Charset(936), "CP936");
    EXPECT_EQ(jet3Charset(1251), "CP1251");
    EXPECT_EQ(jet3Charset(1252), "CP1252");
    EXPECT_EQ(jet3Charset(0), "CP1252");
    EXPECT_EQ(jet3Charset(1), "CP1252");
}

}  // namespace
}  // namespace mervosk::db
