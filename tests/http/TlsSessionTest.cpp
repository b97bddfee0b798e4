// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "platform/http/Connection.h"
#include "platform/http/HttpClient.h"
#include "platform/http/routes/ProxyList.h"
#include "platform/http/tls/TlsSessions.h"
#include "platform/http/tls/TlsTrust.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/tls/TestCertificates.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeProxy;
using testsupport::TlsServer;

// Drives Connection directly, without HttpClient, so each call makes one new connection and
// handshake and reads resumption from that connection.
class TlsSessionTest : public testing::Test {
protected:
    // One connection straight to `server`: handshake, a request and its whole answer (a TLS 1.3 session comes after
    // the handshake). Whether the handshake resumed a session.
    bool exchange(const std::shared_ptr<TlsSessions>& sessions, const TlsServer& server) {
        // A new Connection on each call, so no exchange reuses another's socket.
        Connection connection(m_io);
        connection.setTlsSessions(sessions);
        connection.open("127.0.0.1", server.port(), 5s);
        // The key is host plus port with an empty route, as for a direct connection, so these
        // sessions are kept apart from any proxied route.
        connection.startTls(m_trust->context(), "127.0.0.1", TlsSessions::keyOf("127.0.0.1", server.port(), {}), 5s);
        connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        std::string answer;
        char buffer[4096];
        // Reads until "ok" follows the blank line. If receive returns 0 first, the loop ends
        // without the answer and the check below fails.
        while (answer.find("\r\n\r\nok") == std::string::npos) {
            const std::size_t got = connection.receive(buffer, sizeof buffer, 5s);
            if (got == 0) {
                break;
            }
            answer.append(buffer, got);
        }
        EXPECT_NE(answer.find("\r\n\r\nok"), std::string::npos);
        return connection.resumedTls();
    }
    // Shortcut for the fixture's own server.
    bool exchange(const std::shared_ptr<TlsSessions>& sessions) { return exchange(sessions, m_server); }

    testsupport::TempFolder m_folder;
    testsupport::TestCertificates m_certificates{m_folder.path()};
    testsupport::CertificateFiles m_certificate = m_certificates.issue("site", "IP:127.0.0.1");
    TlsServer m_server{m_certificate};
    std::shared_ptr<const TlsTrust> m_trust = TlsTrust::load(m_certificates.caFile().string());
    boost::asio::io_context m_io;
};

// One store across three connections. The first has nothing to offer, the second and third resume,
// and all three requests reach the server.
TEST_F(TlsSessionTest, ALaterConnectionResumesTheSessionOfTheRun) {
    const auto sessions = std::make_shared<TlsSessions>();
    EXPECT_FALSE(exchange(sessions)) << "nothing to resume at first";
    EXPECT_TRUE(exchange(sessions));
    EXPECT_TRUE(exchange(sessions));
    EXPECT_EQ(m_server.requests().size(), 3u);
}

// A fresh store per call acts like a new run, and a null store keeps no sessions, so none of the
// four handshakes resumes.
TEST_F(TlsSessionTest, NothingIsResumedAcrossRunsOrWithoutAStore) {
    EXPECT_FALSE(exchange(std::make_shared<TlsSessions>()));
    EXPECT_FALSE(exchange(std::make_shared<TlsSessions>())) << "another run's store knows nothing of the first";
    EXPECT_FALSE(exchange(nullptr));
    EXPECT_FALSE(exchange(nullptr));
}

// Same certificate and host on a different port. The session from m_server is never offered to
// other (its count stays 0), then each server resumes only its own and is offered a session
// exactly once.
TEST_F(TlsSessionTest, ASessionOfOnePortIsNeverOfferedOnAnother) {
    TlsServer other{m_certificate};
    const auto sessions = std::make_shared<TlsSessions>();
    EXPECT_FALSE(exchange(sessions, m_server));
    EXPECT_FALSE(exchange(sessions, other)) << "the same host on another port";
    EXPECT_EQ(other.offeredSessionCount(), 0u);
    EXPECT_TRUE(exchange(sessions, other));
    EXPECT_TRUE(exchange(sessions, m_server)) << "each port keeps its own";
    EXPECT_EQ(m_server.offeredSessionCount(), 1u);
    EXPECT_EQ(other.offeredSessionCount(), 1u);
}

TEST(TlsSessionKey, SaysHostPortAndRouteApart) {
    // Keys are compared only for equality: host case is ignored, while port, route and host name
    // each change the key.
    const std::string key = TlsSessions::keyOf("Site.Example", 443, {});
    EXPECT_EQ(key, TlsSessions::keyOf("site.example", 443, {})) << "host names have no case";
    EXPECT_NE(key, TlsSessions::keyOf("site.example", 8443, {}));
    EXPECT_NE(key, TlsSessions::keyOf("site.example", 443, "4:http"));
    EXPECT_NE(key, TlsSessions::keyOf("other.example", 443, {}));
    // Neither part can pass for another's end.
    EXPECT_NE(TlsSessions::keyOf("a", 1, "2:b"), TlsSessions::keyOf("a:1", 2, "b"));
    // Likewise, "a",12 with an empty route and "a",1 with route "2" would collide under plain
    // concatenation.
    EXPECT_NE(TlsSessions::keyOf("a", 12, ""), TlsSessions::keyOf("a", 1, "2"));
}

// Clients of one run, each going to the site its own way, all keeping sessions in one store.
class TlsSessionRouteTest : public testing::Test {
protected:
    // Each of the five proxy URLs gets a client with a one-entry ProxyList, and a sixth client
    // goes straight. All six share m_sessions, so only the key can keep the routes apart.
    TlsSessionRouteTest() {
        std::vector<Proxy> parsed;
        for (const std::string& proxy :
             {m_first.url(), m_second.url(), m_first.url("bob:one"), m_first.url("alice:two"), m_socks.url()}) {
            parsed.push_back(parseProxy(proxy));
        }
        for (const Proxy& proxy : parsed) {
            m_clients.push_back(clientThrough(std::make_shared<ProxyList>(std::vector<Proxy>{proxy})));
        }
        m_clients.push_back(clientThrough(nullptr));
    }

    // Every client trusts the test authority, waits up to 5 s per read and uses the run's shared
    // store.
    std::unique_ptr<HttpClient> clientThrough(std::shared_ptr<ProxyList> proxies) {
        auto client = std::make_unique<HttpClient>();
        client->setReadTimeout(5000);
        client->allowHttps(m_trust);
        client->setTlsSessions(m_sessions);
        client->setProxies(std::move(proxies));
        return client;
    }

    // One request on a new connection of `client`: whether its handshake offered a session, and whether the site
    // took it.
    struct Handshake {
        bool offered = false;
        bool resumed = false;
    };
    // Counts are read before the request and compared after, so only this request's handshake is
    // judged. The disconnect puts the request on a new connection so a handshake happens at all.
    Handshake freshRequest(HttpClient& client) {
        const std::size_t offered = m_site.offeredSessionCount();
        const std::size_t resumed = m_site.resumedCount();
        client.disconnect();
        EXPECT_EQ(attemptGet(client, m_site.url("/")), "ok");
        return {m_site.offeredSessionCount() > offered, m_site.resumedCount() > resumed};
    }

    testsupport::TempFolder m_folder;
    testsupport::TestCertificates m_certificates{m_folder.path()};
    TlsServer m_site{m_certificates.issue("site", "IP:127.0.0.1")};
    FakeProxy m_first{FakeProxy::Kind::Http, m_site.port()};
    FakeProxy m_second{FakeProxy::Kind::Http, m_site.port()};
    FakeProxy m_socks{FakeProxy::Kind::Socks5, m_site.port()};
    std::shared_ptr<const TlsTrust> m_trust = TlsTrust::load(m_certificates.caFile().string());
    std::shared_ptr<TlsSessions> m_sessions = std::make_shared<TlsSessions>();
    // Through the first proxy, the second, the first with two logins, the SOCKS5 one, and straight.
    std::vector<std::unique_ptr<HttpClient>> m_clients;
};

// Routes are tried in turn. Each route's first handshake must get no session even though earlier
// routes have stored theirs, and its second must resume its own.
TEST_F(TlsSessionRouteTest, ASessionIsOfferedOnlyOverTheRouteItWasMadeOn) {
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        const Handshake first = freshRequest(*m_clients[i]);
        EXPECT_FALSE(first.offered) << "route " << i << " was offered another route's session";
        EXPECT_FALSE(first.resumed) << i;
        const Handshake second = freshRequest(*m_clients[i]);
        EXPECT_TRUE(second.offered) << "route " << i << " lost its own session";
        EXPECT_TRUE(second.resumed) << i;
    }
    // No route's session took the place of another's.
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        // A second round after every route has stored a session: each still resumes, so no later
        // route replaced an earlier one's entry.
        EXPECT_TRUE(freshRequest(*m_clients[i]).resumed) << i;
    }
    // Six clients with three handshakes each make 18, of which two per client (12) resumed.
    EXPECT_EQ(m_site.handshakeCount(), 3 * m_clients.size());
    EXPECT_EQ(m_site.resumedCount(), 2 * m_clients.size());
}

TEST_F(TlsSessionRouteTest, ClientsOnTheSameRouteShareTheirSessions) {
    // A new client through the same proxy as m_clients[0], sharing the store.
    const auto another = clientThrough(std::make_shared<ProxyList>(std::vector<Proxy>{parseProxy(m_first.url())}));
    EXPECT_FALSE(freshRequest(*m_clients[0]).offered);
    // Resumes the session m_clients[0] stored just before, since the route, and so the key, is the
    // same.
    EXPECT_TRUE(freshRequest(*another).resumed) << "the same proxy, another client of the run";
    // m_clients[1] goes through the second proxy, a different route to the same site, so nothing
    // is offered.
    EXPECT_FALSE(freshRequest(*m_clients[1]).offered) << "another proxy";
}

}  // namespace
}  // namespace mervosk::http
