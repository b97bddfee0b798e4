// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/routes/ProxyList.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/proxy/ProxyProcess.h"
#include "tests/support/tls/TestCertificates.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeProxy;
using testsupport::ProxyProcess;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::TlsServer;
using Program = ProxyProcess::Program;

// Two working proxies in front of a site's port, and what keeps them running.
struct TwoProxies {
    std::vector<std::string> urls;
    std::vector<std::shared_ptr<void>> keep;
};

struct SlowSiteCase {
    const char* name;
    bool https;
    std::function<TwoProxies(std::uint16_t site)> start;
    bool realPrograms;  // tinyproxy and microsocks, which this machine must have
    int readTimeoutMs;
    std::chrono::milliseconds siteDelay;  // well past the read limit
};

void PrintTo(const SlowSiteCase& c, std::ostream* os) {
    *os << c.name;
}

std::function<TwoProxies(std::uint16_t)> fakes(FakeProxy::Kind kind) {
    return [kind](std::uint16_t site) {
        TwoProxies proxies;
        for (int i = 0; i < 2; ++i) {
            auto proxy = std::make_shared<FakeProxy>(kind, site);
            proxies.urls.push_back(proxy->url());
            proxies.keep.push_back(proxy);
        }
        return proxies;
    };
}

// The proxy programs go to the address the request names, which is the site's own.
TwoProxies programs(std::uint16_t /*site*/) {
    TwoProxies proxies;
    for (const Program program : {Program::Tinyproxy, Program::Microsocks}) {
        auto proxy = std::make_shared<ProxyProcess>(program);
        proxies.urls.push_back(proxy->url());
        proxies.keep.push_back(proxy);
    }
    return proxies;
}

// A site behind healthy proxies that answers only after the read limit: every row fails as the site's silence, no
// template reaches the site twice, no proxy is left out, and a fast page afterwards still goes through.
class SlowSiteThroughProxies : public testing::TestWithParam<SlowSiteCase> {
protected:
    void SetUp() override {
        for (const Program program : {Program::Tinyproxy, Program::Microsocks}) {
            if (const std::optional<std::string> why = ProxyProcess::missing(program); GetParam().realPrograms && why) {
                GTEST_SKIP() << *why;
            }
        }
    }

    testsupport::TempFolder folder;
    testsupport::TestCertificates certificates{folder.path()};
};

TEST_P(SlowSiteThroughProxies, IsTheSitesReadTimeoutAndReachesTheSiteOncePerTemplate) {
    const SlowSiteCase& c = GetParam();
    ScriptedServer plain;
    plain.setDefaultReply(Script().pause(c.siteDelay).send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    // The fake proxy passes an absolute-form request on as it came.
    plain.setReplyFor("/fast", Script::ok());
    plain.setReplyFor(plain.url("/fast"), Script::ok());
    TlsServer secure(certificates.issue("site", "IP:127.0.0.1"));
    secure.setAnswerDelay(c.siteDelay);
    const std::uint16_t sitePort = c.https ? secure.port() : plain.port();
    const TwoProxies proxies = c.start(sitePort);

    std::vector<std::string> notices;
    std::vector<Proxy> parsed;
    for (const std::string& url : proxies.urls) {
        parsed.push_back(parseProxy(url));
    }
    HttpClient client;
    client.setReadTimeout(c.readTimeoutMs);
    client.allowHttps(certificates.caFile().string());
    client.setProxies(std::make_shared<ProxyList>(
        std::move(parsed),
        [&](const Proxy& proxy, std::size_t, ProxyList::Fault) { notices.push_back(proxy.display()); }));
    const auto siteRequests = [&] { return c.https ? secure.requests().size() : plain.requests().size(); };
    const auto address = [&](const std::string& target) { return c.https ? secure.url(target) : plain.url(target); };

    // Enough rows to leave both proxies out, were a silence counted against them.
    constexpr int kSlowRows = 2 * ProxyList::kUnreachableLimit;
    for (int row = 0; row < kSlowRows; ++row) {
        EXPECT_EQ(attemptGet(client, address("/slow" + std::to_string(row))), "read timed out") << "row " << row;
    }
    EXPECT_TRUE(notices.empty());
    if (c.https) {
        secure.setAnswerDelay(0ms);
    }
    EXPECT_EQ(attemptGet(client, address("/fast")), "ok");
    // What went through the proxies arrives a moment later at the most.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (siteRequests() < kSlowRows + 1u && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(siteRequests(), kSlowRows + 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Proxies, SlowSiteThroughProxies,
    testing::Values(SlowSiteCase{"AbsoluteForm", false, fakes(FakeProxy::Kind::Http), false, 300, 1500ms},
                    SlowSiteCase{"ConnectTunnel", true, fakes(FakeProxy::Kind::Http), false, 300, 1500ms},
                    SlowSiteCase{"Socks5Http", false, fakes(FakeProxy::Kind::Socks5), false, 300, 1500ms},
                    SlowSiteCase{"Socks5Https", true, fakes(FakeProxy::Kind::Socks5), false, 300, 1500ms},
                    SlowSiteCase{"TinyproxyAndMicrosocksHttp", false, programs, true, 600, 2500ms},
                    SlowSiteCase{"TinyproxyAndMicrosocksHttps", true, programs, true, 600, 2500ms}),
    [](const testing::TestParamInfo<SlowSiteCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mervosk::http
