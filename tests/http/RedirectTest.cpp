// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/RedirectTarget.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// One row: `base` goes through splitUrl, `location` is the raw Location value, and `expected` is
// the exact URL resolveLocation must return.
struct LocationCase {
    const char* name;
    const char* base;
    const char* location;
    const char* expected;
};

void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ResolveLocationTest, FormsTheNextAddress) {
    const LocationCase& c = GetParam();
    EXPECT_EQ(resolveLocation(splitUrl(c.base), c.location), c.expected);
}

// SchemeRelative drops the base port because the new authority gives none. ParentPastTheRoot stops
// at the root, and DotGivesTheDirectory keeps the trailing slash. GivenPortKept keeps an explicit
// :80, while DefaultPortNotAdded adds none. OtherScheme still resolves, because the refusal of
// other schemes comes from the client, as ToAnotherSchemeFails shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLocationTest,
    testing::Values(LocationCase{"Absolute", "http://a.test/x/y", "http://b.test:81/z?q", "http://b.test:81/z?q"},
                    LocationCase{"AbsoluteHttps", "http://a.test/x", "https://a.test/x", "https://a.test/x"},
                    LocationCase{"OtherScheme", "http://a.test/x", "ftp://a.test/f", "ftp://a.test/f"},
                    LocationCase{"SchemeRelative", "http://a.test:8080/x", "//b.test/y", "http://b.test/y"},
                    LocationCase{"AbsolutePath", "http://a.test:8080/x/y?q=1", "/z", "http://a.test:8080/z"},
                    LocationCase{"AbsolutePathWithDots", "http://a.test/x", "/a/./b/../c", "http://a.test/a/c"},
                    LocationCase{"RelativePath", "http://a.test/x/y?q=1", "z?r=2", "http://a.test/x/z?r=2"},
                    LocationCase{"RelativeFromRoot", "http://a.test", "z", "http://a.test/z"},
                    LocationCase{"ParentPath", "http://a.test/x/y/z", "../w", "http://a.test/x/w"},
                    LocationCase{"ParentPastTheRoot", "http://a.test/x", "../../w", "http://a.test/w"},
                    LocationCase{"DotGivesTheDirectory", "http://a.test/x/y", ".", "http://a.test/x/"},
                    LocationCase{"QueryOnly", "http://a.test/x/y?old", "?new", "http://a.test/x/y?new"},
                    LocationCase{"FragmentDropped", "http://a.test/x", "/y#part", "http://a.test/y"},
                    LocationCase{"DefaultPortNotAdded", "http://a.test/x", "/y", "http://a.test/y"},
                    LocationCase{"GivenPortKept", "http://a.test:80/x", "/y", "http://a.test:80/y"}),
    [](const testing::TestParamInfo<LocationCase>& p) { return std::string(p.param.name); });

// Builds a whole reply with the 5-byte body "moved" framed by Content-Length; redirectTo("/b")
// gives "HTTP/1.1 302 Moved\r\nLocation: /b\r\nContent-Length: 5\r\n\r\nmoved".
std::string redirectTo(const std::string& location, int status = 302) {
    return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 5\r\n\r\nmoved";
}

class Redirects : public testing::Test {
protected:
    // Every fixture test follows at most three redirects and waits 500 ms per read; `other` is a
    // second server for hops to another host.
    Redirects() {
        client.setReadTimeout(500);
        client.setMaxRedirects(3);
    }
    ScriptedServer server;
    ScriptedServer other;
    HttpClient client;
};

// A fresh client has maxRedirects 0, so the redirect itself becomes the outcome and only one
// request is sent.
TEST_F(Redirects, AreNotFollowedByDefault) {
    HttpClient plain;
    server.setReplyFor("/a", Script::reply(redirectTo("/b")));
    EXPECT_EQ(plain.maxRedirects(), 0);
    EXPECT_EQ(attemptGet(plain, server.url("/a")), "redirect to /b");
    EXPECT_EQ(server.requests().size(), 1u);
}

// "b?x=1" resolves against /d/a to /d/b?x=1. rfind(prefix, 0) == 0 is a starts-with check, and a
// single connection for three requests shows that each hop reused it.
TEST_F(Redirects, RelativeLocationIsFollowedOnTheKeptConnection) {
    server.setReplyFor("/d/a", Script::reply(redirectTo("b?x=1", 301)));
    server.setReplyFor("/d/b?x=1", Script::reply(redirectTo("/c", 307)));
    EXPECT_EQ(attemptGet(client, server.url("/d/a")), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].bytes.rfind("GET /d/b?x=1 HTTP/1.1\r\n", 0), 0u) << requests[1].bytes;
    EXPECT_EQ(requests[2].bytes.rfind("GET /c HTTP/1.1\r\n", 0), 0u) << requests[2].bytes;
    EXPECT_EQ(server.connectionCount(), 1u);
}

// The second server must see the resolved path and a Host header carrying its own port, checked
// together with the header order that precedes it.
TEST_F(Redirects, AbsoluteLocationGoesToTheOtherHost) {
    server.setReplyFor("/a", Script::reply(redirectTo(other.url("/b"), 303)));
    EXPECT_EQ(attemptGet(client, server.url("/a")), "ok");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].bytes.rfind("GET /b HTTP/1.1\r\nContent-Type: text/html\r\nHost: 127.0.0.1:" +
                                                  std::to_string(other.port()) + "\r\n",
                                              0),
              0u)
        << other.requests()[0].bytes;
}

// The Set-Cookie of the 302 must go out with the very next hop.
TEST_F(Redirects, CookieOfAHopGoesWithTheNextRequest) {
    server.setReplyFor("/a", Script::reply("HTTP/1.1 302 Found\r\nSet-Cookie: s=1; Path=/\r\nLocation: /b\r\n"
                                           "Content-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/a")), "ok");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].bytes.find("\r\nCookie: s=1\r\n"), std::string::npos) << server.requests()[1].bytes;
}

// When a hop ends in an error, the outcome gets a "(redirects: ...)" suffix listing each followed
// URL.
TEST_F(Redirects, FailureOfTheLastHopNamesTheChain) {
    server.setReplyFor("/a", Script::reply(redirectTo("/b")));
    server.setReplyFor("/b", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/a")), "HTTP 404 (redirects: " + server.url("/b") + ")");
}

// Four redirects meet a limit of three. /0 to /3 are requested, four requests in all, and the
// fourth Location, /4, is refused but still listed at the end of the chain.
TEST_F(Redirects, LimitReached) {
    for (int i = 0; i < 4; ++i) {
        server.setReplyFor("/" + std::to_string(i), Script::reply(redirectTo("/" + std::to_string(i + 1))));
    }
    EXPECT_EQ(attemptGet(client, server.url("/0")), "redirect limit reached (redirects: " + server.url("/1") + " -> " +
                                                        server.url("/2") + " -> " + server.url("/3") + " -> " +
                                                        server.url("/4") + ")");
    EXPECT_EQ(server.requests().size(), 4u);
}

// Three redirects use up the limit exactly, and /3 is the last of four requests.
TEST_F(Redirects, ExactlyTheLimitSucceeds) {
    for (int i = 0; i < 3; ++i) {
        server.setReplyFor("/" + std::to_string(i), Script::reply(redirectTo("/" + std::to_string(i + 1))));
    }
    EXPECT_EQ(attemptGet(client, server.url("/0")), "ok");
    EXPECT_EQ(server.requests().size(), 4u);
}

// With the limit at 50, only loop detection can stop this. The absolute Location sent by /b names
// the URL first requested, so the chain ends after two requests.
TEST_F(Redirects, LoopEndsAtOnce) {
    client.setMaxRedirects(50);
    server.setReplyFor("/a", Script::reply(redirectTo("/b")));
    server.setReplyFor("/b", Script::reply(redirectTo(server.url("/a"))));
    EXPECT_EQ(attemptGet(client, server.url("/a")),
              "redirect loop (redirects: " + server.url("/b") + " -> " + server.url("/a") + ")");
    EXPECT_EQ(server.requests().size(), 2u);
}

// An https Location is refused with its scheme named, and the chain lists the refused target.
TEST_F(Redirects, ToHttpsIsNotAllowed) {
    server.setReplyFor("/a", Script::reply(redirectTo("https://127.0.0.1:1/secure")));
    EXPECT_EQ(attemptGet(client, server.url("/a")),
              "redirect to https not allowed (redirects: https://127.0.0.1:1/secure)");
}

// The scheme is taken from the Location text even without "//", as javascript:alert(1) shows.
TEST_F(Redirects, ToAnotherSchemeFails) {
    server.setReplyFor("/a", Script::reply(redirectTo("ftp://127.0.0.1/f")));
    EXPECT_EQ(attemptGet(client, server.url("/a")), "redirect to ftp not allowed (redirects: ftp://127.0.0.1/f)");
    server.setReplyFor("/b", Script::reply(redirectTo("javascript:alert(1)")));
    EXPECT_EQ(attemptGet(client, server.url("/b")),
              "redirect to javascript not allowed (redirects: javascript:alert(1))");
}

// The port comes from a server destroyed at the end of the block, so nothing is expected to listen
// there. The outcome must name the chain yet not start with "redirect", so it is the connect
// failure and not a redirect refusal.
TEST_F(Redirects, ConnectFailureOfAHopNamesTheChain) {
    std::uint16_t closedPort = 0;
    {
        ScriptedServer gone;
        closedPort = gone.port();
    }
    const std::string target = "http://127.0.0.1:" + std::to_string(closedPort) + "/x";
    server.setReplyFor("/a", Script::reply(redirectTo(target)));
    const std::string outcome = attemptGet(client, server.url("/a"));
    EXPECT_NE(outcome.find("(redirects: " + target + ")"), std::string::npos) << outcome;
    EXPECT_NE(outcome.rfind("redirect", 0), 0u) << outcome;
}

// A Location on a 200 is not followed: it is reported as a redirect, and only one request is made.
TEST_F(Redirects, SuccessWithLocationStillFails) {
    server.setReplyFor("/a", Script::reply("HTTP/1.1 200 OK\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/a")), "redirect to /b");
    EXPECT_EQ(server.requests().size(), 1u);
}

// A 301 without Location falls back to reporting its status.
TEST_F(Redirects, RedirectWithoutLocationFailsWithItsStatus) {
    server.setReplyFor("/a", Script::reply("HTTP/1.1 301 Moved\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, server.url("/a")), "HTTP 301");
}

// The sink collects body pieces, and the hop's "moved" body must not reach it; the third argument
// is a callback taking std::int64_t, ignored here.
TEST_F(Redirects, OnlyTheLastBodyReachesTheSink) {
    server.setReplyFor("/a", Script::reply(redirectTo("/b")));
    server.setReplyFor("/b", Script::ok("final"));
    std::string body;
    client.get(
        server.url("/a"), [&](std::string_view piece) { body.append(piece); }, [](std::int64_t) {});
    EXPECT_EQ(body, "final");
    EXPECT_EQ(client.contentLength(), 5);
}

}  // namespace
}  // namespace mervosk::http
