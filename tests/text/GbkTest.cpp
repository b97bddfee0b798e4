// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

#include "platform/text/TextConverter.h"

namespace mervosk::text {
namespace {

TEST(Gbk, RoundTripsAsciiAndChinese) {
    const std::string utf8 = "abc 成功 失败 全部外链已发布完成 @#$";
    const std::string gbk = utf8ToGbk(utf8);
    EXPECT_EQ(gbk.substr(0, 4), "abc ");
    EXPECT_EQ(gbk.substr(4, 4), "\xB3\xC9\xB9\xA6");  // 成功
    EXPECT_EQ(gbkToUtf8(gbk), utf8);
}

TEST(Gbk, EmptyStaysEmpty) {
    EXPECT_EQ(utf8ToGbk(""), "");
    EXPECT_EQ(gbkToUtf8(""), "");
}

// Every ASCII byte, NUL and controls included, comes out as iconv itself gives it, both ways.
TEST(Gbk, AsciiConvertsAsIconvDoes) {
    std::string all;
    for (int c = 0; c < 0x80; ++c) {
        all.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(utf8ToGbk(all), TextConverter("CP936", "UTF-8").convert(all, "gbk"));
    EXPECT_EQ(gbkToUtf8(all), TextConverter("UTF-8", "CP936").convert(all, "utf-8"));
    EXPECT_EQ(utf8ToGbk(all), all);
}

TEST(Gbk, CharacterOutsideGbkIsRefused) {
    EXPECT_THROW(utf8ToGbk("x\xF0\x9F\x98\x80"), ConversionError);  // an emoji
    EXPECT_THROW(utf8ToGbk("\xC3"), ConversionError);               // truncated UTF-8
}

TEST(Gbk, InvalidGbkIsRefused) {
    EXPECT_THROW(gbkToUtf8("\x81"), ConversionError);
    EXPECT_THROW(gbkToUtf8("abc\x81"), ConversionError);
}

TEST(Gbk, LeadBytesHaveLengthTwo) {
    EXPECT_EQ(gbkCharLength('a'), 1u);
    EXPECT_EQ(gbkCharLength(0x80), 1u);
    EXPECT_EQ(gbkCharLength(0x81), 2u);
    EXPECT_EQ(gbkCharLength(0xFE), 2u);
    EXPECT_EQ(gbkCharLength(0xFF), 1u);
}

}  // namespace
}  // namespace mervosk::text
