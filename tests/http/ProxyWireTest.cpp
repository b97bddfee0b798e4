// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/RequestWriter.h"
#include "platform/http/UrlParts.h"
#include "platform/http/routes/ProxyList.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using testsupport::FakeProxy;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::TestCertificates;
using testsupport::TlsServer;

// Every site name here ends in ".invalid": it can be reached only because the proxy, not this machine, is told
// where it is, so a lookup of it here would fail the test.
std::shared_ptr<ProxyList> listOf(const std::vector<std::string>& proxies) {
    std::vector<Proxy> parsed;
    for (const std::string& proxy : proxies) {
        parsed.push_back(parseProxy(proxy));
    }
    return std::make_shared<ProxyList>(std::move(parsed));
}

std::string port(std::uint16_t value) {
    return std::to_string(value);
}

class ThroughAProxy : public testing::Test {
protected:
    ThroughAProxy() { client.setReadTimeout(2000); }

    ScriptedServer site;
    HttpClient client;
};

TEST_F(ThroughAProxy, PlainRequestGoesToAnHttpProxyInAbsoluteFormWithItsLogin) {
    FakeProxy proxy(FakeProxy::Kind::Http, site.port());
    client.setProxies(listOf({proxy.url("bob:s%40cret")}));
    EXPECT_EQ(attemptGet(client, "http://site.invalid:" + port(site.port()) + "/p?q=1"), "ok");
    ASSERT_TRUE(site.waitForRequests(1));
    EXPECT_EQ(site.requests()[0].bytes, "GET http://site.invalid:" + port(site.port()) +
                                            "/p?q=1 HTTP/1.1\r\n"
                                            "Content-Type: text/html\r\n"
                                            "Host: site.invalid:" +
                                            port(site.port()) +
                                            "\r\n"
                                            "Accept: text/html, */*\r\n"
                                            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                            "Proxy-Authorization: Basic Ym9iOnNAY3JldA==\r\n\r\n");
}

TEST_F(ThroughAProxy, AbsoluteFormIsTheDirectRequestWithOnlyTheRequestLineChanged) {
    FakeProxy proxy(FakeProxy::Kind::Http, site.port());
    client.setProxies(listOf({proxy.url()}));
    const std::string url = "http://site.invalid:" + port(site.port()) + "/a/b?c=d";
    EXPECT_EQ(attemptGet(client, url), "ok");
    ASSERT_TRUE(site.waitForRequests(1));
    std::string direct = writeRequest("GET", splitUrl(url), "");
    direct.replace(4, 0, "http://site.invalid:" + port(site.port()));
    EXPECT_EQ(site.requests()[0].bytes, direct);
}

TEST_F(ThroughAProxy, Socks5CarriesTheSiteNameUnresolvedAndTheRequestUnchanged) {
    FakeProxy proxy(FakeProxy::Kind::Socks5, site.port());
    client.setProxies(listOf({proxy.url()}));
    const std::string url = "http://site.invalid:" + port(site.port()) + "/x";
    EXPECT_EQ(attemptGet(client, url), "ok");
    const auto asks = proxy.asks();
    ASSERT_EQ(asks.size(), 1u);
    const std::string portBytes{static_cast<char>(site.port() >> 8), static_cast<char>(site.port() & 0xFF)};
    EXPECT_EQ(asks[0].bytes,
              std::string("\x05\x01\x00", 3) + std::string("\x05\x01\x00\x03\x0c", 5) + "site.invalid" + portBytes);
    EXPECT_EQ(asks[0].addressType, 3);
    ASSERT_TRUE(site.waitForRequests(1));
    EXPECT_EQ(site.requests()[0].bytes, writeRequest("GET", splitUrl(url), ""));
}

TEST_F(ThroughAProxy, Socks5LogsInWithUserAndPassword) {
    FakeProxy proxy(FakeProxy::Kind::Socks5, site.port(), {.method = 2});
    client.setProxies(listOf({proxy.url("bob:s3cret")}));
    EXPECT_EQ(attemptGet(client, "http://site.invalid:" + port(site.port()) + "/"), "ok");
    const auto asks = proxy.asks();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].bytes.substr(0, 4), std::string("\x05\x02\x00\x02", 4));
    EXPECT_EQ(asks[0].user, "bob");
    EXPECT_EQ(asks[0].password, "s3cret");
}

TEST_F(ThroughAProxy, Socks5SendsAnAddressAsAnAddress) {
    FakeProxy proxy(FakeProxy::Kind::Socks5, site.port());
    client.setProxies(listOf({proxy.url()}));
    EXPECT_EQ(attemptGet(client, site.url("/")), "ok");
    ASSERT_EQ(proxy.asks().size(), 1u);
    EXPECT_EQ(proxy.asks()[0].addressType, 1);
    EXPECT_EQ(proxy.asks()[0].host, "127.0.0.1");
}

TEST_F(ThroughAProxy, KeptConnectionStaysWithItsProxyAndANewSiteTakesTheNext) {
    FakeProxy first(FakeProxy::Kind::Socks5, site.port());
    FakeProxy second(FakeProxy::Kind::Socks5, site.port());
    client.setProxies(listOf({first.url(), second.url()}));
    const std::string a = "http://a.invalid:" + port(site.port());
    const std::string b = "http://b.invalid:" + port(site.port());
    EXPECT_EQ(attemptGet(client, a + "/1"), "ok");
    EXPECT_EQ(attemptGet(client, a + "/2"), "ok");
    EXPECT_EQ(attemptGet(client, b + "/3"), "ok");
    EXPECT_EQ(site.connectionCount(), 2u);
    ASSERT_EQ(first.asks().size(), 1u);
    EXPECT_EQ(first.asks()[0].host, "a.invalid");
    ASSERT_EQ(second.asks().size(), 1u);
    EXPECT_EQ(second.asks()[0].host, "b.invalid");
}

TEST_F(ThroughAProxy, CookiesStayWithTheirSite) {
    FakeProxy proxy(FakeProxy::Kind::Socks5, site.port());
    client.setProxies(listOf({proxy.url()}));
    site.setReplyFor("/set", Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: s=1\r\nContent-Length: 0\r\n\r\n"));
    const std::string a = "http://a.invalid:" + port(site.port());
    const std::string b = "http://b.invalid:" + port(site.port());
    EXPECT_EQ(attemptGet(client, a + "/set"), "ok");
    EXPECT_EQ(attemptGet(client, b + "/other"), "ok");
    EXPECT_EQ(attemptGet(client, a + "/again"), "ok");
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].bytes.find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[2].bytes.find("\r\nCookie: s=1\r\n"), std::string::npos);
}

TEST_F(ThroughAProxy, RedirectionsAreFollowedThroughIt) {
    FakeProxy proxy(FakeProxy::Kind::Socks5, site.port());
    client.setProxies(listOf({proxy.url()}));
    client.setMaxRedirects(2);
    const std::string b = "http://b.invalid:" + port(site.port());
    site.setReplyFor("/from",
                     Script::reply("HTTP/1.1 302 Found\r\nLocation: " + b + "/to\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(attemptGet(client, "http://a.invalid:" + port(site.port()) + "/from"), "ok");
    const auto asks = proxy.asks();
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].host, "b.invalid");
}

TEST_F(ThroughAProxy, WithoutProxiesNothingGoesThroughOne) {
    FakeProxy proxy(FakeProxy::Kind::Http, site.port());
    client.setProxies(listOf({proxy.url()}));
    client.setProxies(nullptr);
    EXPECT_EQ(attemptGet(client, site.url("/")), "ok");
    EXPECT_EQ(proxy.connectionCount(), 0u);
    EXPECT_EQ(site.requests()[0].bytes, writeRequest("GET", splitUrl(site.url("/")), ""));
}

class HttpsThroughAProxy : public testing::TestWithParam<FakeProxy::Kind> {
protected:
    HttpsThroughAProxy() {
        client.setReadTimeout(2000);
        client.allowHttps(certificates.caFile().string());
    }

    testsupport::TempFolder folder;
    TestCertificates certificates{folder.path()};
    HttpClient client;
};

TEST_P(HttpsThroughAProxy, TheSitesCertificateIsCheckedForItsName) {
    TlsServer server(certificates.issue("site", "DNS:site.invalid"));
    FakeProxy proxy(GetParam(), server.port(), {.method = 2});
    client.setProxies(listOf({proxy.url("bob:s3cret")}));
    const std::string url = "https://site.invalid:" + port(server.port());
    EXPECT_EQ(attemptGet(client, url + "/a"), "ok");
    EXPECT_EQ(attemptGet(client, url + "/b"), "ok");
    EXPECT_EQ(server.serverNames(), (std::vector<std::string>{"site.invalid"}));
    EXPECT_EQ(server.connectionCount(), 1u);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], writeRequest("GET", splitUrl(url + "/a"), ""));
    if (GetParam() == FakeProxy::Kind::Http) {
        ASSERT_EQ(proxy.asks().size(), 1u);
        EXPECT_EQ(proxy.asks()[0].bytes, "CONNECT site.invalid:" + port(server.port()) +
                                             " HTTP/1.1\r\nHost: site.invalid:" + port(server.port()) +
                                             "\r\nProxy-Authorization: Basic Ym9iOnMzY3JldA==\r\n\r\n");
    }
}

TEST_P(HttpsThroughAProxy, ACertificateForAnotherNameIsRefused) {
    TlsServer server(certificates.issue("other", "DNS:other.invalid"));
    FakeProxy proxy(GetParam(), server.port());
    client.setProxies(listOf({proxy.url()}));
    EXPECT_EQ(attemptGet(client, "https://site.invalid:" + port(server.port()) + "/"),
              "certificate is for another host");
}

TEST_P(HttpsThroughAProxy, AnUntrustedCertificateIsRefused) {
    TlsServer server(certificates.issue("self", "DNS:site.invalid", -1, 30, true));
    FakeProxy proxy(GetParam(), server.port());
    client.setProxies(listOf({proxy.url()}));
    EXPECT_EQ(attemptGet(client, "https://site.invalid:" + port(server.port()) + "/"), "certificate issuer unknown");
}

INSTANTIATE_TEST_SUITE_P(Kinds, HttpsThroughAProxy, testing::Values(FakeProxy::Kind::Http, FakeProxy::Kind::Socks5),
                         [](const testing::TestParamInfo<FakeProxy::Kind>& row) {
                             return std::string(row.param == FakeProxy::Kind::Http ? "HttpConnect" : "Socks5");
                         });

class ProxyListOfAClient : public ThroughAProxy {
protected:
    ProxyListOfAClient() {
        // A new connection for every request, so that each takes the next proxy.
        site.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"));
    }

    std::string deadProxy() const {
        ScriptedServer gone;
        return "socks5://127.0.0.1:" + port(gone.port());
    }
};

TEST_F(ProxyListOfAClient, ADeadProxyPassesEachRequestOnUntilItIsLeftOut) {
    FakeProxy live(FakeProxy::Kind::Socks5, site.port());
    const std::string dead = deadProxy();
    std::vector<std::string> notices;
    client.setProxies(std::make_shared<ProxyList>(std::vector<Proxy>{parseProxy(dead), parseProxy(live.url())},
                                                  [&](const Proxy& proxy, std::size_t, ProxyList::Fault fault) {
                                                      EXPECT_EQ(fault, ProxyList::Fault::Unreachable);
                                                      notices.push_back(proxy.display());
                                                  }));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(attemptGet(client, "http://site.invalid:" + port(site.port()) + "/" + std::to_string(i)), "ok");
        EXPECT_EQ(notices.size(), i < 2 ? 0u : 1u) << "after request " << i;
    }
    EXPECT_EQ(notices, (std::vector<std::string>{dead}));
    // Nothing was sent twice.
    EXPECT_EQ(site.requests().size(), 6u);
    EXPECT_EQ(live.connectionCount(), 6u);
}

TEST_F(ProxyListOfAClient, WhenEveryProxyIsLeftOutRequestsFailNamingIt) {
    const std::string dead = deadProxy();
    client.setProxies(listOf({dead}));
    for (int i = 0; i < ProxyList::kUnreachableLimit; ++i) {
        EXPECT_EQ(attemptGet(client, site.url("/")), "proxy refused");
    }
    EXPECT_EQ(attemptGet(client, site.url("/")), "all proxies left out");
    EXPECT_EQ(site.connectionCount(), 0u);
}

}  // namespace
}  // namespace mervosk::http
