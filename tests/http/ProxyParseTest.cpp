// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>

#include "platform/http/routes/Proxy.h"
#include "platform/http/routes/ProxyFormatError.h"

namespace mervosk::http {
namespace {

struct AcceptedCase {
    const char* name;
    const char* text;
    Proxy expected;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedProxy : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedProxy, IsReadAsWritten) {
    EXPECT_EQ(parseProxy(GetParam().text), GetParam().expected);
}

using Kind = Proxy::Kind;

INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedProxy,
    testing::Values(
        AcceptedCase{"HttpWithPort", "http://proxy.example:3128", {Kind::Http, "proxy.example", 3128}},
        AcceptedCase{"Socks5WithAddress", "socks5://10.0.0.7:1080", {Kind::Socks5, "10.0.0.7", 1080}},
        AcceptedCase{"Socks5hIsSocks5", "socks5h://h:1", {Kind::Socks5, "h", 1}},
        AcceptedCase{"SchemeInAnyCase", "HTTP://h:8080", {Kind::Http, "h", 8080}},
        AcceptedCase{"BlanksAroundDropped", " \thttp://h:8080/\r\n", {Kind::Http, "h", 8080}},
        AcceptedCase{"UserAndPassword", "http://bob:s3cret@h:8080", {Kind::Http, "h", 8080, "bob", "s3cret"}},
        AcceptedCase{"UserWithoutPassword", "socks5://bob@h:1080", {Kind::Socks5, "h", 1080, "bob", ""}},
        AcceptedCase{"PercentDecoded", "http://b%40b:p%3Aw%25d@h:1", {Kind::Http, "h", 1, "b@b", "p:w%d"}},
        AcceptedCase{"RawAtAndColonInPassword", "socks5://u:a@b:c@h:2", {Kind::Socks5, "h", 2, "u", "a@b:c"}},
        AcceptedCase{"Utf8Password", "socks5://u:密码@h:2", {Kind::Socks5, "h", 2, "u", "密码"}},
        AcceptedCase{"Ipv6InBrackets", "socks5://[::1]:1080", {Kind::Socks5, "::1", 1080}},
        AcceptedCase{"LeadingZerosInPort", "http://h:00080", {Kind::Http, "h", 80}}),
    [](const testing::TestParamInfo<AcceptedCase>& row) { return std::string(row.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedProxy : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedProxy, SaysWhyInChineseWithoutRepeatingIt) {
    const RefusedCase& c = GetParam();
    try {
        parseProxy(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const ProxyFormatError& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RefusedProxy,
    testing::Values(RefusedCase{"Empty", "  ", "代理为空"},
                    RefusedCase{"NoScheme", "bob:secret@h:8080", "代理须写作 http://主机:端口 或 socks5://主机:端口"},
                    RefusedCase{"OtherScheme", "https://bob:secret@h:8080",
                                "不支持的代理类型（只支持 http:// 和 socks5://）"},
                    RefusedCase{"Socks4", "socks4://h:1080", "不支持的代理类型（只支持 http:// 和 socks5://）"},
                    RefusedCase{"NoPort", "http://bob:secret@h", "代理缺少端口（写作 主机:端口）"},
                    RefusedCase{"EmptyPort", "http://h:", "代理缺少端口（写作 主机:端口）"},
                    RefusedCase{"PortZero", "http://h:0", "代理端口须为 1 到 65535 之间的数字"},
                    RefusedCase{"PortTooLarge", "http://h:65536", "代理端口须为 1 到 65535 之间的数字"},
                    RefusedCase{"PortNotNumber", "http://h:80a", "代理端口须为 1 到 65535 之间的数字"},
                    RefusedCase{"NoHost", "socks5://bob:secret@:1080", "代理缺少主机名"},
                    RefusedCase{"BlankInHost", "http://h st:1", "代理主机名无效"},
                    RefusedCase{"BadIpv6", "http://[::g]:1", "代理主机名无效"},
                    RefusedCase{"Path", "http://h:1/path", "代理只写 主机:端口，不能带路径"},
                    RefusedCase{"Query", "http://h:1?x", "代理只写 主机:端口，不能带路径"},
                    RefusedCase{"EmptyUser", "http://:secret@h:1", "代理的 @ 前缺少用户名"},
                    RefusedCase{"BadPercent", "http://bob:secret%zz@h:1",
                                "代理的用户名或密码中，% 后须跟两位十六进制数字（% 本身写作 %25）"},
                    RefusedCase{"ColonInHttpUser", "http://a%3Ab:secret@h:1", "HTTP 代理的用户名不能含有冒号"},
                    RefusedCase{"Socks5UserTooLong", "socks5://" + std::string(256, 'u') + ":secret@h:1",
                                "SOCKS5 代理的用户名和密码各不能超过 255 字节"},
                    RefusedCase{"Socks5PasswordTooLong", "socks5://u:" + std::string(256, 'p') + "@h:1",
                                "SOCKS5 代理的用户名和密码各不能超过 255 字节"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

TEST(ProxyNames, NameTheProxyWithoutItsLogin) {
    const Proxy socks = parseProxy("socks5://bob:secret@[::1]:1080");
    EXPECT_EQ(socks.endpoint(), "[::1]:1080");
    EXPECT_EQ(socks.display(), "socks5://[::1]:1080");
    EXPECT_EQ(parseProxy("http://bob:secret@h:3128").display(), "http://h:3128");
}

TEST(ProxyNames, BasicCredentialsAreUserColonPasswordInBase64) {
    EXPECT_EQ(parseProxy("http://Aladdin:open%20sesame@h:1").basicCredentials(), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(parseProxy("http://bob@h:1").basicCredentials(), "Basic Ym9iOg==");
}

}  // namespace
}  // namespace mervosk::http
