// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/http/HttpClient.h"
#include "platform/http/RequestWriter.h"
#include "platform/http/UrlParts.h"
#include "platform/http/routes/ProxyList.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/ProxyProcess.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using testsupport::ProxyProcess;
using testsupport::ScriptedServer;
using testsupport::TestCertificates;
using testsupport::TlsServer;
using Program = ProxyProcess::Program;

struct ProgramCase {
    const char* name;
    Program program;
    bool login;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

std::shared_ptr<ProxyList> listOf(const std::string& proxy) {
    return std::make_shared<ProxyList>(std::vector<Proxy>{parseProxy(proxy)});
}

// tinyproxy and microsocks, as users run them: what the site gets through them, and how they refuse.
class ThroughAProxyProgram : public testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        if (const std::optional<std::string> why = ProxyProcess::missing(GetParam().program)) {
            GTEST_SKIP() << *why;
        }
        std::optional<ProxyProcess::Login> login;
        if (GetParam().login) {
            login = ProxyProcess::Login{"bob", "s3cret"};
        }
        proxy = std::make_unique<ProxyProcess>(GetParam().program, login);
        client.setReadTimeout(3000);
        client.allowHttps(certificates.caFile().string());
        client.setProxies(listOf(proxy->url()));
    }

    bool isHttpProxy() const { return GetParam().program == Program::Tinyproxy; }

    testsupport::TempFolder folder;
    TestCertificates certificates{folder.path()};
    std::unique_ptr<ProxyProcess> proxy;
    HttpClient client;
};

TEST_P(ThroughAProxyProgram, PlainSiteGetsTheRequestItWouldGetDirectly) {
    ScriptedServer site;
    const std::string url = site.url("/p?d=example.com");
    EXPECT_EQ(attemptGet(client, url), "ok") << proxy->log();
    ASSERT_TRUE(site.waitForRequests(1));
    const std::string received = site.requests()[0].bytes;
    const std::string direct = writeRequest("GET", splitUrl(url), "");
    if (isHttpProxy()) {
        // An HTTP proxy writes the head anew: the same request line and headers, its login taken away.
        EXPECT_EQ(received.rfind("GET /p?d=example.com HTTP/1.1\r\n", 0), 0u) << received;
        for (const char* line : {"\r\nContent-Type: text/html\r\n", "\r\nAccept: text/html, */*\r\n",
                                 "\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"}) {
            EXPECT_NE(received.find(line), std::string::npos) << line << " in " << received;
        }
        EXPECT_NE(received.find("\r\nHost: 127.0.0.1:" + std::to_string(site.port()) + "\r\n"), std::string::npos)
            << received;
        EXPECT_EQ(received.find("Proxy-Authorization"), std::string::npos) << received;
    } else {
        EXPECT_EQ(received, direct);
    }
}

TEST_P(ThroughAProxyProgram, HttpsSiteHasItsCertificateCheckedAndKeepsItsConnection) {
    TlsServer site(certificates.issue("site", "IP:127.0.0.1"));
    EXPECT_EQ(attemptGet(client, site.url("/a")), "ok") << proxy->log();
    EXPECT_EQ(attemptGet(client, site.url("/b")), "ok");
    EXPECT_EQ(site.connectionCount(), 1u);
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], writeRequest("GET", splitUrl(site.url("/b")), ""));
}

TEST_P(ThroughAProxyProgram, HttpsSiteWithAnUntrustedCertificateIsRefused) {
    TlsServer site(certificates.issue("self", "IP:127.0.0.1", -1, 30, true));
    EXPECT_EQ(attemptGet(client, site.url("/")), "certificate issuer unknown");
    EXPECT_EQ(site.requests().size(), 0u);
}

class LoginOfAProxyProgram : public ThroughAProxyProgram {};

TEST_P(LoginOfAProxyProgram, AWrongOrMissingLoginIsTheProxysFailure) {
    ScriptedServer site;
    TlsServer secure(certificates.issue("site", "IP:127.0.0.1"));
    client.setProxies(listOf(proxy->urlWithoutLogin()));
    const std::string missing = attemptGet(client, site.url("/"));
    const std::string missingTls = attemptGet(client, secure.url("/"));
    client.setProxies(listOf(isHttpProxy() ? "http://bob:wrong@127.0.0.1:" + std::to_string(proxy->port())
                                           : "socks5://bob:wrong@127.0.0.1:" + std::to_string(proxy->port())));
    const std::string wrong = attemptGet(client, site.url("/"));
    EXPECT_EQ(attemptGet(client, secure.url("/")), "proxy authentication failed");
    if (isHttpProxy()) {
        // tinyproxy refuses a wrong login of a plain request with 401 and WWW-Authenticate, as a site would:
        // nothing in it says it is the proxy's.
        EXPECT_EQ(wrong, "HTTP 401");
        EXPECT_EQ(missing, "proxy authentication failed");
        EXPECT_EQ(missingTls, "proxy authentication failed");
    } else {
        EXPECT_EQ(wrong, "proxy authentication failed");
        EXPECT_EQ(missing, "SOCKS5: no acceptable authentication method");
        EXPECT_EQ(missingTls, "SOCKS5: no acceptable authentication method");
    }
    EXPECT_EQ(site.connectionCount(), 0u);
    EXPECT_EQ(secure.connectionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Programs, ThroughAProxyProgram,
                         testing::Values(ProgramCase{"Tinyproxy", Program::Tinyproxy, false},
                                         ProgramCase{"TinyproxyWithLogin", Program::Tinyproxy, true},
                                         ProgramCase{"Microsocks", Program::Microsocks, false},
                                         ProgramCase{"MicrosocksWithLogin", Program::Microsocks, true}),
                         [](const testing::TestParamInfo<ProgramCase>& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(Programs, LoginOfAProxyProgram,
                         testing::Values(ProgramCase{"Tinyproxy", Program::Tinyproxy, true},
                                         ProgramCase{"Microsocks", Program::Microsocks, true}),
                         [](const testing::TestParamInfo<ProgramCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mervosk::http
