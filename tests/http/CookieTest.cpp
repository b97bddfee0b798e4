// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/CookieJar.h"
#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using testsupport::Script;
using testsupport::ScriptedServer;

struct SetCookie {
    std::string value;
    std::string host;
    std::string path;
};

struct JarCase {
    const char* name;
    std::vector<SetCookie> given;
    std::string host;
    std::string path;
    std::string header;
};

void PrintTo(const JarCase& c, std::ostream* os) {
    *os << c.name;
}

class CookieMatching : public testing::TestWithParam<JarCase> {};

TEST_P(CookieMatching, SendsWhatMatches) {
    CookieJar jar;
    for (const SetCookie& set : GetParam().given) {
        jar.take(set.value, set.host, set.path);
    }
    EXPECT_EQ(jar.headerFor(GetParam().host, GetParam().path), GetParam().header);
}

INSTANTIATE_TEST_SUITE_P(
    Jar, CookieMatching,
    testing::Values(JarCase{"Empty", {}, "a.com", "/", ""},
                    JarCase{"SameHost", {{"id=7", "a.com", "/"}}, "a.com", "/x", "id=7"},
                    JarCase{"TwoJoinedInOrder", {{"a=1", "h", "/"}, {"b=2", "h", "/"}}, "h", "/", "a=1; b=2"},
                    JarCase{"OtherHost", {{"id=7", "a.com", "/"}}, "b.com", "/", ""},
                    JarCase{"HostContainingTheDomain", {{"id=7", "a.com", "/"}}, "www.a.com", "/", "id=7"},
                    JarCase{"HostCaseIgnored", {{"id=7", "A.Com", "/"}}, "a.COM", "/", "id=7"},
                    JarCase{"DomainAttribute", {{"id=7; Domain=a.com", "www.a.com", "/"}}, "img.a.com", "/", "id=7"},
                    JarCase{
                        "DomainAttributeLeadingDot", {{"id=7; domain=.A.com", "www.a.com", "/"}}, "a.com", "/", "id=7"},
                    JarCase{"ForeignDomainRefused", {{"id=7; Domain=b.com", "a.com", "/"}}, "b.com", "/", ""},
                    JarCase{"EmptyDomainAttributeIgnored", {{"id=7; Domain=", "a.com", "/"}}, "a.com", "/", "id=7"},
                    JarCase{"PathAttribute", {{"id=7; Path=/shop", "h", "/"}}, "h", "/shop/cart", "id=7"},
                    JarCase{"PathAttributeNotMatching", {{"id=7; Path=/shop", "h", "/"}}, "h", "/blog", ""},
                    JarCase{"PathIsAPlainPrefix", {{"id=7; Path=/shop", "h", "/"}}, "h", "/shopping", "id=7"},
                    JarCase{"DefaultPathIsTheDirectory", {{"id=7", "h", "/a/b/page.php"}}, "h", "/a/b/other", "id=7"},
                    JarCase{"DefaultPathOutsideTheDirectory", {{"id=7", "h", "/a/b/page.php"}}, "h", "/a/x", ""},
                    JarCase{"DefaultPathAtTop", {{"id=7", "h", "/page.php"}}, "h", "/", "id=7"},
                    JarCase{"RelativePathAttributeIgnored", {{"id=7; Path=shop", "h", "/a/b"}}, "h", "/a/z", "id=7"},
                    JarCase{"SameNameDomainPathReplaced",
                            {{"id=1", "h", "/"}, {"x=0", "h", "/"}, {"id=2", "h", "/"}},
                            "h",
                            "/",
                            "id=2; x=0"},
                    JarCase{"SameNameOtherPathKeptBoth",
                            {{"id=1; Path=/", "h", "/"}, {"id=2; Path=/a", "h", "/"}},
                            "h",
                            "/a",
                            "id=1; id=2"},
                    JarCase{"SameNameOtherDomainKeptBoth",
                            {{"id=1", "a.com", "/"}, {"id=2", "www.a.com", "/"}},
                            "www.a.com",
                            "/",
                            "id=1; id=2"},
                    JarCase{"AttributesAndSpacesTrimmed",
                            {{" sid = abc ; Path=/; HttpOnly; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "h", "/"}},
                            "h",
                            "/",
                            "sid=abc"},
                    JarCase{"EmptyValueKept", {{"e=", "h", "/"}}, "h", "/", "e="},
                    JarCase{"ValueWithEquals", {{"t=a=b", "h", "/"}}, "h", "/", "t=a=b"},
                    JarCase{"NoEqualsIgnored", {{"flag", "h", "/"}}, "h", "/", ""},
                    JarCase{"EmptyNameIgnored", {{"=v", "h", "/"}}, "h", "/", ""}),
    [](const testing::TestParamInfo<JarCase>& row) { return row.param.name; });

class CookiesOnTheWire : public testing::Test {
protected:
    CookiesOnTheWire() { client.setReadTimeout(500); }

    std::string cookieLineOf(std::size_t request) const {
        const std::string bytes = server.requests().at(request).bytes;
        const std::size_t at = bytes.find("Cookie: ");
        return at == std::string::npos ? "" : bytes.substr(at, bytes.find("\r\n", at) - at);
    }

    ScriptedServer server;
    HttpClient client;
};

TEST_F(CookiesOnTheWire, AreSentBackOnLaterRequests) {
    server.addReply(
        Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2; Path=/\r\n"
                      "Content-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/first")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/second")), "ok");
    EXPECT_EQ(cookieLineOf(0), "");
    EXPECT_EQ(cookieLineOf(1), "Cookie: a=1; b=2");
    // The Cookie header comes last, right before the empty line.
    const std::string bytes = server.requests()[1].bytes;
    const std::string tail = "Cookie: a=1; b=2\r\n\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST_F(CookiesOnTheWire, FromAHeadGoBackWithTheGet) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: dl=ticket\r\nContent-Length: 10\r\n\r\n"));
    EXPECT_EQ(attemptHead(client, server.url("/setup.exe")), "ok");
    client.disconnect();
    EXPECT_EQ(attemptGet(client, server.url("/setup.exe")), "ok");
    EXPECT_EQ(cookieLineOf(1), "Cookie: dl=ticket");
}

TEST_F(CookiesOnTheWire, FromAFailedResponseAreKept) {
    server.addReply(
        Script::reply("HTTP/1.1 302 Found\r\nLocation: /x\r\nSet-Cookie: s=1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "redirect to /x");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "Cookie: s=1");
}

TEST_F(CookiesOnTheWire, FromAResponseCutShortAreKept) {
    server.addReply(
        Script().send("HTTP/1.1 200 OK\r\nSet-Cookie: k=1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab").close());
    EXPECT_EQ(attemptGet(client, server.url("/")), "connection closed inside chunked body");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "Cookie: k=1");
}

TEST_F(CookiesOnTheWire, LaterCookieReplacesEarlier) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: n=old\r\nContent-Length: 0\r\n\r\n"));
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: n=new\r\nContent-Length: 0\r\n\r\n"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    }
    EXPECT_EQ(cookieLineOf(1), "Cookie: n=old");
    EXPECT_EQ(cookieLineOf(2), "Cookie: n=new");
}

TEST_F(CookiesOnTheWire, StayWithTheirPath) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: p=1; Path=/shop\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/blog")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/shop/item?id=1")), "ok");
    EXPECT_EQ(cookieLineOf(1), "");
    EXPECT_EQ(cookieLineOf(2), "Cookie: p=1");
}

TEST_F(CookiesOnTheWire, StayWithTheirHost) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: h=1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(attemptGet(client, "http://localhost:" + std::to_string(server.port()) + "/"), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "");
    EXPECT_EQ(cookieLineOf(2), "Cookie: h=1");
}

TEST_F(CookiesOnTheWire, LastForTheClientOnly) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: c=1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    HttpClient another;
    another.setReadTimeout(500);
    EXPECT_EQ(attemptGet(another, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "");
}

}  // namespace
}  // namespace mervosk::http
