// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/BrowserAddress.h"

#include <gtest/gtest.h>

namespace mervosk::submission {
namespace {

// Each case pairs an address with the exact text browserAddress must return.
struct BrowserCase {
    const char* name;
    const char* address;
    const char* expected;
};

void PrintTo(const BrowserCase& c, std::ostream* os) {
    *os << c.name;
}

class BrowserAddressTest : public testing::TestWithParam<BrowserCase> {};

// Judging by the cases, an all-ASCII address comes back unchanged, spaces included. Otherwise the
// scheme and host are kept. In path, query and fragment, each non-ASCII character, space and
// control byte is percent-encoded as its GBK bytes in upper-case hex, and existing escapes are
// kept. If some character has no GBK form, the whole rest is encoded as UTF-8 bytes instead, as
// with 😀 and 中. An address without a scheme is encoded from its first byte.
TEST_P(BrowserAddressTest, WritesTheBytesTheRunSent) {
    EXPECT_EQ(browserAddress(GetParam().address), GetParam().expected);
}

// 例子 is C0 FD D7 D3 in GBK, 中文 D6 D0 CE C4; 丂 is 81 40, its second byte an "@".
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserAddressTest,
    testing::Values(
        BrowserCase{"AsciiUnchanged", "http://a.test/x?y=1&z=%41#top", "http://a.test/x?y=1&z=%41#top"},
        BrowserCase{"AsciiWithSpaceUnchanged", "http://a.test/a b", "http://a.test/a b"},
        BrowserCase{"ChinesePath", "http://a.test/missing/例子.com", "http://a.test/missing/%C0%FD%D7%D3.com"},
        BrowserCase{"ChineseQuery", "http://a.test/s?q=中文&d=例子.com",
                    "http://a.test/s?q=%D6%D0%CE%C4&d=%C0%FD%D7%D3.com"},
        BrowserCase{"ChineseFragment", "http://a.test/p#中文", "http://a.test/p#%D6%D0%CE%C4"},
        BrowserCase{"SpaceBesideChinese", "http://a.test/s?q=中 文", "http://a.test/s?q=%D6%D0%20%CE%C4"},
        BrowserCase{"ExistingEscapesKept", "http://a.test/a%20b/%e4%bd?q=中", "http://a.test/a%20b/%e4%bd?q=%D6%D0"},
        BrowserCase{"ChineseHostKept", "http://例子.com/中", "http://例子.com/%D6%D0"},
        BrowserCase{"ChineseHostWithPortAndQuery", "http://例子.com:8080?q=中", "http://例子.com:8080?q=%D6%D0"},
        BrowserCase{"ChineseHostOnly", "https://例子.com", "https://例子.com"},
        BrowserCase{"SecondByteLikeAsciiEscaped", "http://a.test/丂", "http://a.test/%81%40"},
        BrowserCase{"ControlByteEscaped", "http://a.test/中\t", "http://a.test/%D6%D0%09"},
        BrowserCase{"NotGbkTakenAsUtf8", "http://a.test/😀?q=中", "http://a.test/%F0%9F%98%80?q=%E4%B8%AD"},
        BrowserCase{"NoSchemeEncodedWhole", "例子 x", "%C0%FD%D7%D3%20x"}),
    [](const testing::TestParamInfo<BrowserCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::submission
