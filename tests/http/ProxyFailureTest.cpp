// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/http/HttpClient.h"
#include "platform/http/routes/ProxyList.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/http/UnacceptingListener.h"
#include "tests/support/proxy/FakeProxy.h"

namespace mervosk::http {
namespace {

using testsupport::FakeProxy;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::UnacceptingListener;

// What a case puts between the client and the site: the proxy's address, and what keeps it alive.
struct Arranged {
    std::string proxy;
    std::shared_ptr<void> keep;
};

struct ProxyFailureCase {
    const char* name;
    bool https;
    // Starts the proxy in front of the site's port.
    std::function<Arranged(std::uint16_t site)> arrange;
    const char* reason;
    FailureKind kind;
    int status = 0;
};

void PrintTo(const ProxyFailureCase& c, std::ostream* os) {
    *os << c.name;
}

Arranged fake(FakeProxy::Kind kind, std::uint16_t site, FakeProxy::Answers answers, const std::string& login = {}) {
    auto proxy = std::make_shared<FakeProxy>(kind, site, std::move(answers));
    return {proxy->url(login), proxy};
}

std::function<Arranged(std::uint16_t)> httpAnswering(std::string answer) {
    return [answer](std::uint16_t site) { return fake(FakeProxy::Kind::Http, site, {.http = answer}, "bob:secret"); };
}

std::function<Arranged(std::uint16_t)> socks5Answering(FakeProxy::Answers answers, std::string login = {}) {
    return [answers, login](std::uint16_t site) { return fake(FakeProxy::Kind::Socks5, site, answers, login); };
}

ProxyFailureCase socks5ReplyCase(const char* name, unsigned char code, const char* reason) {
    return {name, false, socks5Answering({.reply = code}), reason, FailureKind::Socks5Reply, code};
}

class ProxyFailure : public testing::TestWithParam<ProxyFailureCase> {};

// The proxy's own failures are named as such, with the proxy, never its password, and the site sees nothing.
TEST_P(ProxyFailure, IsNamedAsTheProxysAndReachesNoSite) {
    const ProxyFailureCase& c = GetParam();
    ScriptedServer site;
    const Arranged arranged = c.arrange(site.port());
    const Proxy proxy = parseProxy(arranged.proxy);
    HttpClient client;
    client.setReadTimeout(300);
    client.allowHttps();
    client.setProxies(std::make_shared<ProxyList>(std::vector<Proxy>{proxy}));
    const std::string url = std::string(c.https ? "https" : "http") + "://site.invalid:" + std::to_string(site.port());
    try {
        client.get(url + "/page");
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpError& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.failure().status, c.status);
        EXPECT_EQ(e.failure().proxy, proxy.endpoint());
    }
    EXPECT_EQ(site.connectionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProxyFailure,
    testing::Values(
        ProxyFailureCase{"Refused", false,
                         [](std::uint16_t) {
                             ScriptedServer gone;
                             return Arranged{"socks5://bob:secret@127.0.0.1:" + std::to_string(gone.port()), {}};
                         },
                         "proxy refused", FailureKind::ProxyRefused},
        ProxyFailureCase{"ConnectTimedOut", false,
                         [](std::uint16_t) {
                             auto listener = std::make_shared<UnacceptingListener>();
                             return Arranged{"http://127.0.0.1:" + std::to_string(listener->port()), listener};
                         },
                         "proxy timed out", FailureKind::ProxyTimedOut},
        ProxyFailureCase{"ClosedAtOnce", false,
                         [](std::uint16_t) {
                             auto closing = std::make_shared<ScriptedServer>();
                             closing->addOnAccept(Script().close());
                             return Arranged{"socks5://127.0.0.1:" + std::to_string(closing->port()), closing};
                         },
                         "proxy closed the connection", FailureKind::ProxyClosed},
        ProxyFailureCase{"LoginRefusedForPlainRequest", false,
                         httpAnswering("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"),
                         "proxy authentication failed", FailureKind::ProxyAuthFailed},
        ProxyFailureCase{"LoginRefusedForConnect", true,
                         httpAnswering("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"),
                         "proxy authentication failed", FailureKind::ProxyAuthFailed},
        ProxyFailureCase{"ConnectForbidden", true, httpAnswering("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"),
                         "proxy: CONNECT answered 403", FailureKind::ProxyConnectStatus, 403},
        ProxyFailureCase{"ConnectBadGateway", true, httpAnswering("HTTP/1.0 502 Bad Gateway\r\n\r\n"),
                         "proxy: CONNECT answered 502", FailureKind::ProxyConnectStatus, 502},
        ProxyFailureCase{"ConnectAnswerNotHttp", true, httpAnswering("SSH-2.0-OpenSSH\r\n\r\n"),
                         "proxy answer not understood", FailureKind::ProxyBadAnswer},
        ProxyFailureCase{"ConnectUnanswered", true,
                         [](std::uint16_t site) { return fake(FakeProxy::Kind::Http, site, {.silent = true}); },
                         "proxy timed out", FailureKind::ProxyTimedOut},
        ProxyFailureCase{"Socks5Unanswered", false, socks5Answering({.silent = true}), "proxy timed out",
                         FailureKind::ProxyTimedOut},
        ProxyFailureCase{"Socks5NoAcceptableMethod", false, socks5Answering({.method = 0xFF}),
                         "SOCKS5: no acceptable authentication method", FailureKind::Socks5NoAcceptableMethod},
        ProxyFailureCase{"Socks5LoginRefused", false, socks5Answering({.method = 2, .loginStatus = 1}, "bob:secret"),
                         "proxy authentication failed", FailureKind::ProxyAuthFailed},
        ProxyFailureCase{"Socks5WantsLoginNotGiven", false, socks5Answering({.method = 2}),
                         "proxy authentication failed", FailureKind::ProxyAuthFailed},
        socks5ReplyCase("Socks5GeneralFailure", 1, "SOCKS5: general SOCKS server failure"),
        socks5ReplyCase("Socks5NotAllowed", 2, "SOCKS5: connection not allowed by ruleset"),
        socks5ReplyCase("Socks5NetworkUnreachable", 3, "SOCKS5: network unreachable"),
        socks5ReplyCase("Socks5HostUnreachable", 4, "SOCKS5: host unreachable"),
        socks5ReplyCase("Socks5ConnectionRefused", 5, "SOCKS5: connection refused"),
        socks5ReplyCase("Socks5TtlExpired", 6, "SOCKS5: TTL expired"),
        socks5ReplyCase("Socks5CommandNotSupported", 7, "SOCKS5: command not supported"),
        socks5ReplyCase("Socks5AddressTypeNotSupported", 8, "SOCKS5: address type not supported"),
        socks5ReplyCase("Socks5UnassignedCode", 9, "SOCKS5: reply code 9")),
    [](const testing::TestParamInfo<ProxyFailureCase>& row) { return std::string(row.param.name); });

TEST(ProxyFailureText, ASiteNameTooLongForSocks5IsRefusedBeforeItIsSent) {
    FakeProxy proxy(FakeProxy::Kind::Socks5, 1);
    HttpClient client;
    client.setProxies(std::make_shared<ProxyList>(std::vector<Proxy>{parseProxy(proxy.url())}));
    EXPECT_EQ(attemptGet(client, "http://" + std::string(256, 'a') + "/"), "SOCKS5: host name too long");
}

}  // namespace
}  // namespace mervosk::http
