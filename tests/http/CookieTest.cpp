// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/cookies/CookieJar.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using testsupport::Script;
using testsupport::ScriptedServer;

// Holds one Set-Cookie value together with the host and request path it was received on.
struct SetCookie {
    std::string value;
    std::string host;
    std::string path;
};

// Lists the cookies fed to the jar in order, then the host and path of a later request and the
// Cookie header expected for it, or "" when none matches.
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

// Each given cookie goes through take() in order, then headerFor() must produce exactly the
// expected header.
TEST_P(CookieMatching, SendsWhatMatches) {
    CookieJar jar;
    for (const SetCookie& set : GetParam().given) {
        jar.take(set.value, set.host, set.path);
    }
    EXPECT_EQ(jar.headerFor(GetParam().host, GetParam().path), GetParam().header);
}

// The cases trace these rules. Hosts compare without case, and a cookie set on a host also reaches
// its subdomains. A Path attribute matches as a plain prefix. Without a Path attribute, or with
// one not starting with '/', the default is the request path's directory. Name and value are
// trimmed and attributes dropped. A value may hold '='. Entries lacking '=' or a name are refused.
// A cookie with the same name, domain and path replaces the earlier one in its place. A matching
// cookie with another path or domain is kept beside it.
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

// Cookies that one site tries to hand to another, or that a host must keep to itself.
INSTANTIATE_TEST_SUITE_P(
    Hostile, CookieMatching,
    testing::Values(
        JarCase{"PublicSuffixDomainRefused", {{"id=7; Domain=com", "a.com", "/"}}, "community.org", "/", ""},
        JarCase{"PublicSuffixDomainNotSentToItsSetter", {{"id=7; Domain=.COM", "a.com", "/"}}, "a.com", "/", ""},
        JarCase{"TwoLabelPublicSuffixRefused", {{"id=7; Domain=co.uk", "a.co.uk", "/"}}, "b.co.uk", "/", ""},
        JarCase{"PrivateSuffixRefused", {{"id=7; Domain=github.io", "a.github.io", "/"}}, "b.github.io", "/", ""},
        JarCase{"UnknownTopLabelRefused", {{"id=7; Domain=zz", "a.zz", "/"}}, "b.zz", "/", ""},
        JarCase{"LookalikeHostCannotSetForVictim", {{"id=7; Domain=a.com", "evil-a.com", "/"}}, "a.com", "/", ""},
        JarCase{"SuffixWithoutDotCannotSet", {{"id=7; Domain=a.com", "xa.com", "/"}}, "xa.com", "/", ""},
        JarCase{"ParentCannotSetForChild", {{"id=7; Domain=www.a.com", "a.com", "/"}}, "www.a.com", "/", ""},
        JarCase{"NotSentToHostMerelyContainingIt", {{"id=7", "a.com", "/"}}, "evila.com", "/", ""},
        JarCase{"NotSentToHostStartingWithIt", {{"id=7", "a.com", "/"}}, "a.com.evil.org", "/", ""},
        JarCase{"DomainCookieNotSentToLookalike", {{"id=7; Domain=a.com", "www.a.com", "/"}}, "evil-a.com", "/", ""},
        JarCase{"LastDomainAttributeCounts",
                {{"id=7; Domain=b.com; Domain=a.com", "www.a.com", "/"}},
                "img.a.com",
                "/",
                "id=7"},
        JarCase{"PublicSuffixHostKeepsItsOwn", {{"id=7", "github.io", "/"}}, "github.io", "/", "id=7"},
        JarCase{"PublicSuffixHostNotSentBelow", {{"id=7", "github.io", "/"}}, "evil.github.io", "/", ""},
        JarCase{"PublicSuffixDomainOfItsOwnHostOnly",
                {{"id=7; Domain=github.io", "github.io", "/"}},
                "a.github.io",
                "/",
                ""},
        JarCase{"LocalhostDomainOfItself", {{"id=7; Domain=localhost", "localhost", "/"}}, "localhost", "/", "id=7"},
        JarCase{"IpHostExact", {{"id=7; Domain=127.0.0.1", "127.0.0.1", "/"}}, "127.0.0.1", "/", "id=7"},
        JarCase{"IpHostCannotSetASuffix", {{"id=7; Domain=0.0.1", "127.0.0.1", "/"}}, "127.0.0.1", "/", ""},
        JarCase{"IpHostNotMatchedBySuffix", {{"id=7", "0.0.1", "/"}}, "127.0.0.1", "/", ""},
        JarCase{"IpHostNotMatchedByOtherIp", {{"id=7", "27.0.0.1", "/"}}, "127.0.0.1", "/", ""},
        JarCase{"Ipv6HostExact", {{"id=7", "[::1]", "/"}}, "[::1]", "/", "id=7"},
        JarCase{"Ipv6HostNotMatchedBySuffix", {{"id=7", "1]", "/"}}, "[::1]", "/", ""}),
    [](const testing::TestParamInfo<JarCase>& row) { return row.param.name; });

// Builds "name=" plus valueBytes copies of 'v'. For example, ("k", 3) gives "k=vvv", so name and
// value together take name.size() + valueBytes bytes.
std::string cookieOfSize(const std::string& name, std::size_t valueBytes) {
    return name + "=" + std::string(valueBytes, 'v');
}

// "k" with maxCookieBytes - 1 value bytes makes name plus value exactly maxCookieBytes, and its
// Path attribute does not count toward that. "big" with maxCookieBytes - 2 makes maxCookieBytes +
// 1, so it is refused and the jar keeps one cookie.
TEST(CookieBounds, NameAndValueUpTo4096BytesAreKept) {
    CookieJar jar;
    jar.take(cookieOfSize("k", CookieJar::maxCookieBytes - 1) + "; Path=/", "a.com", "/");
    jar.take(cookieOfSize("big", CookieJar::maxCookieBytes - 2), "a.com", "/");
    EXPECT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar.headerFor("a.com", "/"), cookieOfSize("k", CookieJar::maxCookieBytes - 1));
}

// A Path attribute of maxPathBytes + 1 bytes is treated as absent, so p=1 takes the default
// "/shop" from "/shop/item". The default path of q=1 would itself be over the limit, so that
// cookie is not stored.
TEST(CookieBounds, OverlongPathAttributeFallsBackToTheDirectory) {
    CookieJar jar;
    jar.take("p=1; Path=/" + std::string(CookieJar::maxPathBytes, 'x'), "a.com", "/shop/item");
    EXPECT_EQ(jar.headerFor("a.com", "/shop/other"), "p=1");
    EXPECT_EQ(jar.headerFor("a.com", "/blog"), "");
    jar.take("q=1", "a.com", "/" + std::string(CookieJar::maxPathBytes, 'x') + "/page");
    EXPECT_EQ(jar.size(), 1u);
}

TEST(CookieBounds, FiftyFirstCookieOfASiteDropsItsOldest) {
    CookieJar jar;
    jar.take("other=1", "b.com", "/");
    for (std::size_t i = 0; i < CookieJar::maxPerSite; ++i) {
        // Subdomains count with their site.
        jar.take("c" + std::to_string(i) + "=1; Domain=a.com", i % 2 == 0 ? "a.com" : "www.a.com", "/");
    }
    jar.take("c0=2; Domain=a.com", "a.com", "/");  // replaced, still the oldest
    EXPECT_EQ(jar.size(), CookieJar::maxPerSite + 1);
    jar.take("late=1", "www.a.com", "/");
    EXPECT_EQ(jar.size(), CookieJar::maxPerSite + 1);
    const std::string header = jar.headerFor("www.a.com", "/");
    EXPECT_EQ(header.find("c0="), std::string::npos) << header;
    EXPECT_NE(header.find("c1=1"), std::string::npos) << header;
    EXPECT_TRUE(header.ends_with("late=1")) << header;
    EXPECT_EQ(jar.headerFor("b.com", "/"), "other=1");
}

// The loop adds maxCookies + 1 cookies, ten names per host. Cookie i goes to s{i/10}.com as
// n{i%10}={i}. The first one, n0=0 on s0.com, is the oldest and is dropped when the last one
// arrives on s300.com.
TEST(CookieBounds, JarKeepsAtMost3000DroppingTheOldest) {
    CookieJar jar;
    for (std::size_t i = 0; i <= CookieJar::maxCookies; ++i) {
        jar.take("n" + std::to_string(i % 10) + "=" + std::to_string(i), "s" + std::to_string(i / 10) + ".com", "/");
    }
    EXPECT_EQ(jar.size(), CookieJar::maxCookies);
    EXPECT_EQ(jar.headerFor("s0.com", "/"), "n1=1; n2=2; n3=3; n4=4; n5=5; n6=6; n7=7; n8=8; n9=9");
    EXPECT_EQ(jar.headerFor("s300.com", "/"), "n0=3000");
}

class CookiesOnTheWire : public testing::Test {
protected:
    CookiesOnTheWire() { client.setReadTimeout(500); }

    // A request that never came shows as a text that no expectation holds, not as an exception.
    std::string cookieLineOf(std::size_t request) const {
        const auto requests = server.requests();
        if (request >= requests.size()) {
            return "(no request " + std::to_string(request) + ")";
        }
        const std::string bytes = requests[request].bytes;
        const std::size_t at = bytes.find("Cookie: ");
        return at == std::string::npos ? "" : bytes.substr(at, bytes.find("\r\n", at) - at);
    }

    ScriptedServer server;
    HttpClient client;
};

// The first request is sent before any Set-Cookie is seen, so it carries no Cookie line. The
// second carries both cookies in the order they were set.
TEST_F(CookiesOnTheWire, AreSentBackOnLaterRequests) {
    server.addReply(
        Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2; Path=/\r\n"
                      "Content-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/first")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/second")), "ok");
    EXPECT_EQ(cookieLineOf(0), "");
    EXPECT_EQ(cookieLineOf(1), "Cookie: a=1; b=2");
    // The Cookie header comes last, right before the empty line.
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u);
    const std::string bytes = requests[1].bytes;
    const std::string tail = "Cookie: a=1; b=2\r\n\r\n";
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

// A cookie from a HEAD reply survives disconnect() and goes out with the GET on the new
// connection.
TEST_F(CookiesOnTheWire, FromAHeadGoBackWithTheGet) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: dl=ticket\r\nContent-Length: 10\r\n\r\n"));
    EXPECT_EQ(attemptHead(client, server.url("/setup.exe")), "ok");
    client.disconnect();
    EXPECT_EQ(attemptGet(client, server.url("/setup.exe")), "ok");
    EXPECT_EQ(cookieLineOf(1), "Cookie: dl=ticket");
}

// The Set-Cookie of a 302 reported as a redirect failure is still stored.
TEST_F(CookiesOnTheWire, FromAFailedResponseAreKept) {
    server.addReply(
        Script::reply("HTTP/1.1 302 Found\r\nLocation: /x\r\nSet-Cookie: s=1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "redirect to /x");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "Cookie: s=1");
}

// The head with its Set-Cookie arrived before the chunked body broke off, so the cookie is kept
// despite the error.
TEST_F(CookiesOnTheWire, FromAResponseCutShortAreKept) {
    server.addReply(
        Script().send("HTTP/1.1 200 OK\r\nSet-Cookie: k=1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab").close());
    EXPECT_EQ(attemptGet(client, server.url("/")), "connection closed inside chunked body");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "Cookie: k=1");
}

// Request 1 sends the cookie from reply 0; reply 1 then replaces n, so request 2 sends the new
// value.
TEST_F(CookiesOnTheWire, LaterCookieReplacesEarlier) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: n=old\r\nContent-Length: 0\r\n\r\n"));
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: n=new\r\nContent-Length: 0\r\n\r\n"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    }
    EXPECT_EQ(cookieLineOf(1), "Cookie: n=old");
    EXPECT_EQ(cookieLineOf(2), "Cookie: n=new");
}

// The /blog request gets no cookie. The query string of "/shop/item?id=1" does not stop the
// Path=/shop match.
TEST_F(CookiesOnTheWire, StayWithTheirPath) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: p=1; Path=/shop\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/blog")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/shop/item?id=1")), "ok");
    EXPECT_EQ(cookieLineOf(1), "");
    EXPECT_EQ(cookieLineOf(2), "Cookie: p=1");
}

// Request 1 goes to the server under the name localhost and carries nothing; request 2 returns to
// the original host and gets h=1.
TEST_F(CookiesOnTheWire, StayWithTheirHost) {
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: h=1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(attemptGet(client, "http://localhost:" + std::to_string(server.port()) + "/"), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(cookieLineOf(1), "");
    EXPECT_EQ(cookieLineOf(2), "Cookie: h=1");
}

// Eighty cookies of about 4000 bytes arrive in one reply. The per-site bound leaves only the
// newest: c29 is gone and c30 through c79 remain. Each "cNN=" plus 4000 bytes plus "; " fits in
// 4010, which bounds the whole line.
TEST_F(CookiesOnTheWire, SetInBulkKeepLaterRequestsBounded) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 80; ++i) {
        head += "Set-Cookie: " + cookieOfSize("c" + std::to_string(i), 4000) + "\r\n";
    }
    head += "Content-Length: 0\r\n\r\n";
    server.addReply(Script::reply(head));
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    const std::string line = cookieLineOf(1);
    EXPECT_LE(line.size(), CookieJar::maxPerSite * 4010);
    EXPECT_EQ(line.find("c29="), std::string::npos);
    EXPECT_NE(line.find("c30="), std::string::npos);
    EXPECT_NE(line.find("c79="), std::string::npos);
}

// Cookies belong to the client that received them, so the second client's request, recorded as
// request 1, has no Cookie line.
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
