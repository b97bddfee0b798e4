// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/answer/ResponseHead.h"
#include "platform/http/routes/ProxyList.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeProxy;
using testsupport::Script;
using testsupport::ScriptedServer;

// What a caller saw, in order: "head <status> <content type>", then "body <bytes>".
struct Seen {
    // Calls to both sinks in the order they happened, so a test can check that the head came once
    // and came before the body.
    std::vector<std::string> events;
    // A copy of every head the head sink received.
    std::vector<ResponseHead> heads;
    // Stays "ok" unless `get` throws HttpError; then it holds `what()`.
    std::string outcome = "ok";
};

// Passes a head sink, a body sink and a third callback taking an int64 that is ignored. All sinks
// write into the local `seen` by reference. Only HttpError is turned into `outcome`; any other
// exception propagates to the test.
Seen fetch(HttpClient& client, const std::string& url) {
    Seen seen;
    try {
        client.get(
            url,
            [&](const ResponseHead& head) {
                seen.heads.push_back(head);
                seen.events.push_back("head " + std::to_string(head.status));
            },
            [&](std::string_view piece) { seen.events.push_back("body " + std::string(piece)); }, [](std::int64_t) {});
    } catch (const HttpError& error) {
        seen.outcome = error.what();
    }
    return seen;
}

// The 302 has its own Content-Type and the body "moved", but neither reaches the sinks. Only the
// final 200 is reported. Both robots headers are collected in order despite the different case of
// their names. The value "  googlebot: nofollow " comes out trimmed at its ends, while its inner
// colon is kept.
TEST(HeadSink, GetsTheHeadOfTheFinalResponseBeforeItsBody) {
    ScriptedServer server;
    server.addReply(Script::reply(
        "HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nmoved"));
    server.addReply(
        Script::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Encoding: identity\r\n"
                      "X-Robots-Tag: noindex\r\nx-robots-tag:  googlebot: nofollow \r\nContent-Length: 4\r\n\r\npage"));
    HttpClient client;
    client.setReadTimeout(2000);
    client.setMaxRedirects(1);
    const Seen seen = fetch(client, server.url("/"));
    EXPECT_EQ(seen.outcome, "ok");
    EXPECT_EQ(seen.events, (std::vector<std::string>{"head 200", "body page"}));
    ASSERT_EQ(seen.heads.size(), 1u);
    EXPECT_EQ(seen.heads[0].contentType, "text/html; charset=gbk");
    EXPECT_EQ(seen.heads[0].contentEncoding, "identity");
    EXPECT_EQ(seen.heads[0].robotsTags, (std::vector<std::string>{"noindex", "googlebot: nofollow"}));
}

// A 404 fails before either sink is called, so its body "gone" is never delivered.
TEST(HeadSink, IsNotToldOfAFailure) {
    ScriptedServer server;
    server.addReply(
        Script::reply("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\ngone"));
    HttpClient client;
    client.setReadTimeout(2000);
    const Seen seen = fetch(client, server.url("/"));
    EXPECT_EQ(seen.outcome, "HTTP 404");
    EXPECT_TRUE(seen.events.empty());
}

// The first request uses the overload without a head sink, the second uses `fetch` with one. Their
// bytes on the wire must match, so passing a head sink does not change the request.
TEST(HeadSink, LeavesTheRequestAsItWas) {
    ScriptedServer server;
    server.setDefaultReply(Script::ok("x"));
    HttpClient client;
    client.setReadTimeout(2000);
    client.get(
        server.url("/a"), [](std::string_view) {}, [](std::int64_t) {});
    fetch(client, server.url("/a"));
    // Waits until the server has recorded both requests before indexing `requests()`.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests()[1].bytes, server.requests()[0].bytes);
    // A third request checks that a head from the plain default reply carries no robot tags.
    EXPECT_TRUE(fetch(client, server.url("/a")).heads.at(0).robotsTags.empty());
}

// The address a page came from, as the head tells it: "{ip}" and "{name}" stand for the test server reached by
// its address and by the name localhost.
struct AnsweredCase {
    const char* name;
    // The start address, with "{ip}" and "{name}" marks.
    std::string url;
    std::vector<std::string> redirections;  // the Location of each 302 before the page, in order
    // The expected `head.address`, with the same marks.
    std::string address;
};

void PrintTo(const AnsweredCase& c, std::ostream* os) {
    *os << c.name;
}

// How the request goes: straight, or through a proxy of this kind.
struct Way {
    const char* name;
    // Empty for a direct request.
    std::optional<FakeProxy::Kind> proxy;
};

void PrintTo(const Way& way, std::ostream* os) {
    *os << way.name;
}

std::string placed(std::string text, const ScriptedServer& server) {
    const std::string port = std::to_string(server.port());
    for (const auto& [mark, origin] : {std::pair<std::string, std::string>{"{ip}", "http://127.0.0.1:" + port},
                                       {"{name}", "http://localhost:" + port}}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), origin);
        }
    }
    return text;
}

class HeadAddress : public testing::TestWithParam<std::tuple<AnsweredCase, Way>> {};

// One 302 is queued per redirection, in order, before the page. A limit of 3 covers the most hops
// any row uses, which is 2. When a proxy is used, it is set as the client's only proxy.
TEST_P(HeadAddress, IsWhereTheRedirectionsEnded) {
    const auto& [c, way] = GetParam();
    ScriptedServer server;
    for (const std::string& location : c.redirections) {
        server.addReply(Script::reply("HTTP/1.1 302 Found\r\nLocation: " + placed(location, server) +
                                      "\r\nContent-Length: 0\r\n\r\n"));
    }
    server.addReply(Script::ok("page"));
    HttpClient client;
    client.setReadTimeout(2000);
    client.setMaxRedirects(3);
    std::unique_ptr<FakeProxy> proxy;
    if (way.proxy) {
        // The fake proxy is given the test server's port.
        proxy = std::make_unique<FakeProxy>(*way.proxy, server.port());
        client.setProxies(std::make_shared<ProxyList>(std::vector<Proxy>{parseProxy(proxy->url())}));
    }
    const Seen seen = fetch(client, placed(c.url, server));
    EXPECT_EQ(seen.outcome, "ok");
    ASSERT_EQ(seen.heads.size(), 1u);
    EXPECT_EQ(seen.heads[0].address, placed(c.address, server));
    // Expects one request per redirection plus one for the page.
    ASSERT_TRUE(server.waitForRequests(c.redirections.size() + 1));
    if (proxy) {
        // With a proxy, at least one request through it proves the proxy was actually used.
        EXPECT_FALSE(proxy->asks().empty());
    }
}

// Eight cases times three ways gives 24 tests. In TwoRedirections, "../page" is resolved against
// "{ip}/next" and gives "{ip}/page". The last two rows expect "/" to be added when there is no
// path and the fragment to be dropped. In ARedirectionWrittenInGbk, the raw Location bytes are
// expected back as the Unicode path of the row above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadAddress,
    testing::Combine(
        testing::Values(AnsweredCase{"NoRedirection", "{ip}/page?q=1", {}, "{ip}/page?q=1"},
                        AnsweredCase{"ARelativeRedirection", "{ip}/hop", {"/page"}, "{ip}/page"},
                        AnsweredCase{"ARedirectionToAnotherName", "{ip}/hop", {"{name}/page"}, "{name}/page"},
                        AnsweredCase{"TwoRedirections", "{name}/hop", {"{ip}/next", "../page"}, "{ip}/page"},
                        AnsweredCase{"APathInGbkOnTheWire", "{ip}/\u4E2D\u6587", {}, "{ip}/\u4E2D\u6587"},
                        AnsweredCase{
                            "ARedirectionWrittenInGbk", "{ip}/hop", {"/\xD6\xD0\xCE\xC4"}, "{ip}/\u4E2D\u6587"},
                        AnsweredCase{"NoPathGetsASlash", "{ip}", {}, "{ip}/"},
                        AnsweredCase{"TheFragmentIsNotSent", "{ip}/page#top", {}, "{ip}/page"}),
        testing::Values(Way{"Direct", std::nullopt}, Way{"ThroughAnHttpProxy", FakeProxy::Kind::Http},
                        Way{"ThroughASocks5Proxy", FakeProxy::Kind::Socks5})),
    [](const testing::TestParamInfo<std::tuple<AnsweredCase, Way>>& p) {
        // For example "TwoRedirections" + "ThroughASocks5Proxy".
        return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
    });

}  // namespace
}  // namespace mervosk::http
