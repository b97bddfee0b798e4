// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/routes/ProxyList.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"

namespace mervosk::http {
namespace {

using testsupport::FakeProxy;
using testsupport::Script;
using testsupport::ScriptedServer;

// A proxy that can be reached and then fails a request, and what it should be blamed for.
struct BrokenProxyCase {
    const char* name;
    FakeProxy::Kind kind;
    FakeProxy::Answers answers;
    const char* reason;  // {proxy} stands for its "host:port"
    FailureKind expectedKind;
    ProxyList::Fault fault;  // how its failures count toward leaving it out
};

void PrintTo(const BrokenProxyCase& c, std::ostream* os) {
    *os << c.name;
}

std::string port(std::uint16_t value) {
    return std::to_string(value);
}

std::shared_ptr<ProxyList> listOf(const std::vector<const FakeProxy*>& proxies, ProxyList::LeftOutNotice leftOut = {}) {
    std::vector<Proxy> parsed;
    for (const FakeProxy* proxy : proxies) {
        parsed.push_back(parseProxy(proxy->url()));
    }
    return std::make_shared<ProxyList>(std::move(parsed), std::move(leftOut));
}

class BrokenProxy : public testing::TestWithParam<BrokenProxyCase> {
protected:
    BrokenProxy() {
        client.setReadTimeout(300);
        // A new connection for every request, so that each takes the next proxy in turn.
        site.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"));
    }

    std::string siteUrl(int row) const {
        return "http://site.invalid:" + port(site.port()) + "/" + std::to_string(row);
    }

    ScriptedServer site;
    FakeProxy broken{GetParam().kind, site.port(), GetParam().answers};
    HttpClient client;
};

// Reachable, yet no readable answer came through it: the proxy is named, never the site.
TEST_P(BrokenProxy, AloneItsFailureIsTheProxysWithItsAddress) {
    const BrokenProxyCase& c = GetParam();
    client.setProxies(listOf({&broken}));
    try {
        client.get(siteUrl(1));
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), c.expectedKind);
        EXPECT_TRUE(isProxyFailure(e.kind()));
        const std::string endpoint = "127.0.0.1:" + port(broken.port());
        EXPECT_EQ(e.failure().proxy, endpoint);
        std::string reason = c.reason;
        if (const std::size_t at = reason.find("{proxy}"); at != std::string::npos) {
            reason.replace(at, 7, endpoint);
        }
        EXPECT_EQ(std::string(e.what()), reason);
    }
    EXPECT_EQ(broken.connectionCount(), 1u) << "tried once per row";
    EXPECT_EQ(site.connectionCount(), 0u);
}

// The row goes on through the next proxy, as for one that cannot be reached, and the broken one sees it once.
TEST_P(BrokenProxy, TheNextProxyCarriesTheRow) {
    FakeProxy working(FakeProxy::Kind::Http, site.port());
    client.setProxies(listOf({&broken, &working}));
    EXPECT_EQ(attemptGet(client, siteUrl(1)), "ok");
    EXPECT_EQ(broken.connectionCount(), 1u);
    EXPECT_EQ(working.connectionCount(), 1u);
    EXPECT_EQ(site.requests().size(), 1u);
}

// Its failures count in a row: after three it is left out, said to be unreachable or to break off as it did, and the
// rows that follow go through the working one alone.
TEST_P(BrokenProxy, ThreeFailuresInARowLeaveItOut) {
    FakeProxy working(FakeProxy::Kind::Http, site.port());
    std::vector<std::string> notices;
    client.setProxies(
        listOf({&broken, &working}, [&](const Proxy& proxy, std::size_t stillInUse, ProxyList::Fault fault) {
            EXPECT_EQ(fault, GetParam().fault);
            notices.push_back(proxy.display() + " " + std::to_string(stillInUse));
        }));
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(attemptGet(client, siteUrl(row)), "ok") << "row " << row;
    }
    EXPECT_EQ(notices, (std::vector<std::string>{parseProxy(broken.url()).display() + " 1"}));
    EXPECT_EQ(broken.connectionCount(), static_cast<std::size_t>(ProxyList::kUnreachableLimit));
    EXPECT_EQ(site.requests().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenProxy,
    testing::Values(BrokenProxyCase{"HttpGarbage",
                                    FakeProxy::Kind::Http,
                                    {.http = "garbage\r\n\r\n"},
                                    "proxy {proxy} returned no readable answer (bad status line)",
                                    FailureKind::ProxyRequestFailed,
                                    ProxyList::Fault::BrokeOff},
                    BrokenProxyCase{"HttpClosing",
                                    FakeProxy::Kind::Http,
                                    {.closing = true},
                                    "proxy {proxy} returned no readable answer (connection closed before headers)",
                                    FailureKind::ProxyRequestFailed,
                                    ProxyList::Fault::BrokeOff},
                    BrokenProxyCase{"Socks5Silent",
                                    FakeProxy::Kind::Socks5,
                                    {.silent = true},
                                    "proxy timed out",
                                    FailureKind::ProxyTimedOut,
                                    ProxyList::Fault::Unreachable},
                    BrokenProxyCase{"Socks5Closing",
                                    FakeProxy::Kind::Socks5,
                                    {.closing = true},
                                    "proxy closed the connection",
                                    FailureKind::ProxyClosed,
                                    ProxyList::Fault::Unreachable}),
    [](const testing::TestParamInfo<BrokenProxyCase>& row) { return std::string(row.param.name); });

// An HTTP proxy that takes plain requests and never answers cannot be told from a slow site: each of its rows fails
// as the site's silence, goes to no other proxy, and the proxy stays in use.
TEST(SilentHttpProxy, ShowsAsTheSitesReadTimeoutsAndIsNeverLeftOut) {
    ScriptedServer site;
    site.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"));
    FakeProxy silent(FakeProxy::Kind::Http, site.port(), {.silent = true});
    FakeProxy working(FakeProxy::Kind::Http, site.port());
    std::vector<std::string> notices;
    HttpClient client;
    client.setReadTimeout(300);
    client.setProxies(listOf({&silent, &working}, [&](const Proxy& proxy, std::size_t, ProxyList::Fault) {
        notices.push_back(proxy.display());
    }));
    constexpr int kRows = 2 * ProxyList::kUnreachableLimit + 2;
    for (int row = 0; row < kRows; ++row) {
        const std::string outcome =
            attemptGet(client, "http://site.invalid:" + port(site.port()) + "/" + std::to_string(row));
        EXPECT_EQ(outcome, row % 2 == 0 ? "read timed out" : "ok") << "row " << row;
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(silent.connectionCount(), static_cast<std::size_t>(kRows / 2));
    EXPECT_EQ(working.connectionCount(), static_cast<std::size_t>(kRows / 2));
    EXPECT_EQ(site.requests().size(), static_cast<std::size_t>(kRows / 2));
}

// Once the status line has come through the proxy, what follows is the site's: it is named as the site's, the row
// is not sent again through another proxy, and the proxy counts as working.
struct SiteAnswerCase {
    const char* name;
    Script answer;
    const char* reason;
};

void PrintTo(const SiteAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class SiteAnswerThroughAnHttpProxy : public testing::TestWithParam<SiteAnswerCase> {};

TEST_P(SiteAnswerThroughAnHttpProxy, IsTheSitesAndGoesToNoOtherProxy) {
    ScriptedServer site;
    site.setDefaultReply(GetParam().answer);
    FakeProxy first(FakeProxy::Kind::Http, site.port());
    FakeProxy second(FakeProxy::Kind::Http, site.port());
    std::vector<std::string> notices;
    HttpClient client;
    client.setReadTimeout(300);
    client.setProxies(listOf({&first, &second}, [&](const Proxy& proxy, std::size_t, ProxyList::Fault) {
        notices.push_back(proxy.display());
    }));
    constexpr int kRows = 2 * ProxyList::kUnreachableLimit;
    for (int row = 0; row < kRows; ++row) {
        try {
            client.get("http://site.invalid:" + port(site.port()) + "/" + std::to_string(row));
            ADD_FAILURE() << "row " << row << " succeeded";
        } catch (const HttpError& e) {
            EXPECT_EQ(std::string(e.what()), GetParam().reason) << "row " << row;
            EXPECT_FALSE(isProxyFailure(e.kind()));
        }
    }
    EXPECT_EQ(site.requests().size(), static_cast<std::size_t>(kRows));
    EXPECT_TRUE(notices.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SiteAnswerThroughAnHttpProxy,
    testing::Values(
        SiteAnswerCase{"NotFound",
                       Script::reply("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"),
                       "HTTP 404"},
        SiteAnswerCase{"ClosedAfterTheStatusLine", Script().send("HTTP/1.1 200 OK\r\n").close(),
                       "connection closed before headers"},
        SiteAnswerCase{"ClosedInsideChunks",
                       Script().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab").close(),
                       "connection closed inside chunked body"}),
    [](const testing::TestParamInfo<SiteAnswerCase>& row) { return std::string(row.param.name); });

// A name SOCKS5 cannot carry is the site's failure: the proxy is not asked, not blamed and not left out.
TEST(Socks5HostName, TooLongIsTheSitesFailureAndLeavesTheProxyIn) {
    ScriptedServer site;
    FakeProxy proxy(FakeProxy::Kind::Socks5, site.port());
    std::vector<std::string> notices;
    HttpClient client;
    client.setProxies(
        listOf({&proxy}, [&](const Proxy& p, std::size_t, ProxyList::Fault) { notices.push_back(p.display()); }));
    for (int row = 0; row < ProxyList::kUnreachableLimit + 1; ++row) {
        try {
            client.get("http://" + std::string(256, 'a') + "/");
            ADD_FAILURE() << "row " << row << " succeeded";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.kind(), FailureKind::Socks5HostTooLong);
            EXPECT_FALSE(isProxyFailure(e.kind()));
        }
    }
    EXPECT_EQ(proxy.connectionCount(), 0u);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(attemptGet(client, "http://site.invalid:" + port(site.port()) + "/"), "ok");
}

}  // namespace
}  // namespace mervosk::http
