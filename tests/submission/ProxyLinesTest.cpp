// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "submission/ProxyLines.h"
#include "submission/ProxyListError.h"

namespace mervosk::submission {
namespace {

using Lines = std::vector<std::string>;

TEST(ProxyLines, KeepsEachProxyAsWrittenAndSkipsCommentsAndBlankLines) {
    EXPECT_EQ(proxyLines("# rented\r\n  http://bob:p#w@h:3128  \r\n\n\t# off: socks5://x:1\nsocks5://10.0.0.7:1080"),
              (Lines{"http://bob:p#w@h:3128", "socks5://10.0.0.7:1080"}));
    EXPECT_EQ(proxyLines(""), Lines{});
    EXPECT_EQ(proxyLines("\n# none\n"), Lines{});
}

struct BadLineCase {
    const char* name;
    const char* text;
    int line;
    const char* message;
};

void PrintTo(const BadLineCase& c, std::ostream* os) {
    *os << c.name;
}

class BadProxyLine : public testing::TestWithParam<BadLineCase> {};

TEST_P(BadProxyLine, IsRefusedWithItsLineNumber) {
    const BadLineCase& c = GetParam();
    try {
        proxyLines(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const ProxyListError& e) {
        EXPECT_EQ(e.place(), c.line);
        EXPECT_EQ(std::string(e.what()), c.message);
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BadProxyLine,
                         testing::Values(BadLineCase{"NoPort", "# a\n\nhttp://bob:secret@h\n", 3,
                                                     "第 3 行：代理缺少端口（写作 主机:端口）"},
                                         BadLineCase{"OtherScheme", "http://h:1\r\nftp://h:21\r\n", 2,
                                                     "第 2 行：不支持的代理类型（只支持 http:// 和 socks5://）"},
                                         BadLineCase{"NoScheme", "bob:secret@h:1", 1,
                                                     "第 1 行：代理须写作 http://主机:端口 或 socks5://主机:端口"}),
                         [](const testing::TestParamInfo<BadLineCase>& row) { return std::string(row.param.name); });

TEST(CheckedProxies, NamesThePlaceOfTheFirstThatCannotBeUsed) {
    EXPECT_EQ(checkedProxies({"http://h:1", "socks5://u:p@h:2"}).size(), 2u);
    try {
        checkedProxies({"http://h:1", "http://h:0"});
        ADD_FAILURE() << "accepted";
    } catch (const ProxyListError& e) {
        EXPECT_EQ(e.place(), 2);
        EXPECT_EQ(e.reason(), "代理端口须为 1 到 65535 之间的数字");
        EXPECT_EQ(std::string(e.what()), "第 2 个代理：代理端口须为 1 到 65535 之间的数字");
    }
}

}  // namespace
}  // namespace mervosk::submission
