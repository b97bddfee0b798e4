// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/IdleConnections.h"
#include "platform/http/tls/TlsSessions.h"
#include "platform/http/tls/TlsTrust.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/tls/TestCertificates.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// Checks the store that keeps idle connections keyed by site, first on its own with socket pairs
// as connections, then shared by two HttpClient instances talking to scripted plain and TLS
// servers. The store tests park descriptors and take them back, watching order, capacity, age
// limit and closing through isOpenDescriptor. The client tests use connectionsOf to read which
// server-side connection carried each request, which tells reuse apart from a fresh connect.
// Clients are linked only when each is given the same store through shareIdleConnections; without
// it a connection a client leaves behind is closed.
bool isOpenDescriptor(int fd) {
    // F_GETFD fails with -1 when the descriptor is not open, so a closed descriptor reads false
    // here.
    return ::fcntl(fd, F_GETFD) != -1;
}

// A connected socket for the store to hold; the other end is kept open by the test.
struct SocketPair {
    // SOCK_CLOEXEC keeps both ends out of any child process; a failing socketpair is only recorded
    // by EXPECT_EQ and leaves both ends at -1.
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0); }
    // Only the test's own end is closed here; ends[0] goes to the store through idle(), and the
    // tests expect the store to close it when it lets a connection go.
    ~SocketPair() { ::close(ends[1]); }
    IdleConnection idle() { return IdleConnection(ends[0], nullptr, {}); }
    int ends[2] = {-1, -1};
};

// Lists the index of the server-side connection each request arrived on, in the order the server
// recorded them; {0, 0, 1} means the first two requests shared one connection.
std::vector<std::size_t> connectionsOf(const ScriptedServer& server) {
    std::vector<std::size_t> out;
    for (const auto& request : server.requests()) {
        out.push_back(request.connection);
    }
    return out;
}

TEST(IdleConnectionsStore, GivesEachSiteItsOwnLastLeftFirst) {
    // Capacity 8 and a 10 s limit keep both eviction rules out of this test.
    IdleConnections idle(8, 10s);
    SocketPair a1;
    SocketPair a2;
    SocketPair b;
    idle.park("a", a1.idle());
    idle.park("b", b.idle());
    idle.park("a", a2.idle());
    // A site never parked gives an empty optional, not another site's connection.
    EXPECT_FALSE(idle.take("c").has_value());
    std::optional<IdleConnection> first = idle.take("a");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->fd(), a2.ends[0]) << "the one left last is the likeliest still open";
    EXPECT_EQ(idle.take("a")->fd(), a1.ends[0]);
    EXPECT_FALSE(idle.take("a").has_value());
    EXPECT_EQ(idle.take("b")->fd(), b.ends[0]);
    EXPECT_EQ(idle.size(), 0u);
}

TEST(IdleConnectionsStore, LetsTheLongestIdleGoWhenFullAndClosesIt) {
    // With capacity 2, parking the third connection must push one out, and it is the one parked
    // earliest, site a's.
    IdleConnections idle(2, 10s);
    SocketPair first;
    SocketPair second;
    SocketPair third;
    idle.park("a", first.idle());
    idle.park("b", second.idle());
    idle.park("c", third.idle());
    EXPECT_EQ(idle.size(), 2u);
    // The evicted descriptor is closed, not merely dropped from the store.
    EXPECT_FALSE(isOpenDescriptor(first.ends[0]));
    EXPECT_FALSE(idle.take("a").has_value());
    EXPECT_TRUE(idle.take("b").has_value());
    EXPECT_TRUE(idle.take("c").has_value());
}

TEST(IdleConnectionsStore, KeepsNoneLongerThanItsLimitAndNoneAtZeroCapacity) {
    // The 60 ms sleep is twice the 30 ms limit, so the connection is too old when take looks for
    // it; take returns nothing and the descriptor is closed by then.
    IdleConnections brief(8, 30ms);
    SocketPair old;
    brief.park("a", old.idle());
    std::this_thread::sleep_for(60ms);
    EXPECT_FALSE(brief.take("a").has_value());
    EXPECT_FALSE(isOpenDescriptor(old.ends[0]));

    // With capacity zero, park closes the connection instead of keeping it.
    IdleConnections none(0, 10s);
    SocketPair left;
    none.park("a", left.idle());
    EXPECT_FALSE(none.take("a").has_value());
    EXPECT_FALSE(isOpenDescriptor(left.ends[0]));
}

TEST(IdleConnectionsStore, SiteKeysTellHostPortAndTlsApart) {
    // A key must change with each of host, port and the TLS flag, while equal input gives an equal
    // key.
    const std::string key = IdleConnections::siteKey("a.example", 80, false);
    EXPECT_EQ(key, IdleConnections::siteKey("a.example", 80, false));
    EXPECT_NE(key, IdleConnections::siteKey("a.example", 81, false));
    EXPECT_NE(key, IdleConnections::siteKey("a.example", 80, true));
    EXPECT_NE(key, IdleConnections::siteKey("b.example", 80, false));
}

// Two clients of one run, two sites: what one leaves for the other site, the other takes up.
class SharedIdleConnections : public testing::Test {
protected:
    SharedIdleConnections() {
        for (HttpClient* client : {&first, &second}) {
            client->setReadTimeout(2000);
        }
    }
    // Both clients must get the same store; a client not given one keeps nothing for the other, as
    // WithoutThemALeftConnectionIsClosed shows.
    void share(const std::shared_ptr<IdleConnections>& idle) {
        first.shareIdleConnections(idle);
        second.shareIdleConnections(idle);
    }

    // The two sites listen on different loopback addresses, so their site keys differ by host.
    ScriptedServer siteA{"127.0.0.1"};
    ScriptedServer siteB{"127.0.0.2"};
    HttpClient first;
    HttpClient second;
};

TEST_F(SharedIdleConnections, AConnectionLeftForAnotherSiteCarriesTheNextClientsRequest) {
    // Trace: /1 opens connection 0 to A; moving to B parks it; the second client takes it for /2;
    // the first client's /3 finds nothing parked for A and opens connection 1.
    share(std::make_shared<IdleConnections>(4, 10s));
    EXPECT_EQ(attemptGet(first, siteA.url("/1")), "ok");
    EXPECT_EQ(attemptGet(first, siteB.url("/1")), "ok");  // leaves its connection to A
    EXPECT_EQ(attemptGet(second, siteA.url("/2")), "ok");
    EXPECT_EQ(attemptGet(first, siteA.url("/3")), "ok");  // leaves B, connects anew: A's is the other's now
    EXPECT_EQ(connectionsOf(siteA), (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(siteB.connectionCount(), 1u);
    // The second request on connection 0 is the second client's /2, so the taken-up connection
    // carried it.
    EXPECT_EQ(siteA.requests()[1].bytes.substr(0, 7), "GET /2 ");
}

TEST_F(SharedIdleConnections, WithoutThemALeftConnectionIsClosed) {
    EXPECT_EQ(attemptGet(first, siteA.url("/1")), "ok");
    EXPECT_EQ(attemptGet(first, siteB.url("/1")), "ok");
    // The client closes connection 0 once the first client moves to B, since there is no store to
    // park it in.
    EXPECT_TRUE(siteA.waitForClientClose(0));
    EXPECT_EQ(attemptGet(second, siteA.url("/2")), "ok");
    EXPECT_EQ(attemptGet(first, siteA.url("/3")), "ok");
    // With nothing shared every request needs a new connection, hence 0, 1, 2.
    EXPECT_EQ(connectionsOf(siteA), (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(SharedIdleConnections, OneTheServerClosedMeanwhileIsPassedOver) {
    share(std::make_shared<IdleConnections>(4, 10s));
    // The server answers /1, then closes connection 0 50 ms later while it sits parked.
    siteA.addReply(Script().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok").pause(50ms).close());
    EXPECT_EQ(attemptGet(first, siteA.url("/1")), "ok");
    EXPECT_EQ(attemptGet(first, siteB.url("/1")), "ok");
    ASSERT_TRUE(siteA.waitForServerClose(0));
    // The parked connection is dead, so /2 goes out on a new one and is recorded only on
    // connection 1.
    EXPECT_EQ(attemptGet(second, siteA.url("/2")), "ok");
    EXPECT_EQ(connectionsOf(siteA), (std::vector<std::size_t>{0, 1}));
}

TEST_F(SharedIdleConnections, AConnectionWithABrokenAnswerIsNotLeftForAnyone) {
    share(std::make_shared<IdleConnections>(4, 10s));
    // Without a Content-Length this body runs to the close, so connection 0 cannot carry another
    // request.
    siteA.addReply(Script().send("HTTP/1.1 200 OK\r\n\r\nto the end").close());
    // Connection: close rules out reuse of connection 1 too, so after the move to B nothing is
    // parked for A and /3 opens connection 2.
    siteA.addReply(Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"));
    EXPECT_EQ(attemptGet(first, siteA.url("/1")), "ok");
    EXPECT_EQ(attemptGet(first, siteA.url("/2")), "ok");
    EXPECT_EQ(attemptGet(first, siteB.url("/1")), "ok");
    EXPECT_EQ(attemptGet(second, siteA.url("/3")), "ok");
    EXPECT_EQ(connectionsOf(siteA), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SharedIdleTlsConnections, ATlsConnectionIsTakenUpWithoutAHandshakeAndGoesOnCarryingRequests) {
    testsupport::TempFolder folder;
    testsupport::TestCertificates certificates{folder.path()};
    testsupport::TlsServer site{certificates.issue("site", "IP:127.0.0.1")};
    ScriptedServer plain{"127.0.0.2"};
    const std::shared_ptr<const TlsTrust> trust = TlsTrust::load(certificates.caFile().string());
    const auto idle = std::make_shared<IdleConnections>(4, 10s);
    // The clients share TLS session data as well, yet a single handshake in all shows the parked
    // connection was taken up with its TLS state rather than a resumed session on a new
    // connection.
    const auto sessions = std::make_shared<TlsSessions>();
    HttpClient first;
    HttpClient second;
    for (HttpClient* client : {&first, &second}) {
        client->setReadTimeout(2000);
        client->allowHttps(trust);
        client->setTlsSessions(sessions);
        client->shareIdleConnections(idle);
    }
    EXPECT_EQ(attemptGet(first, site.url("/1")), "ok");
    EXPECT_EQ(attemptGet(first, plain.url("/1")), "ok");
    EXPECT_EQ(attemptGet(second, site.url("/2")), "ok");
    EXPECT_EQ(attemptGet(second, site.url("/3")), "ok");
    // One connection, one handshake, three requests: /1 from the first client, /2 and /3 from the
    // second, all over the same TLS connection.
    EXPECT_EQ(site.connectionCount(), 1u);
    EXPECT_EQ(site.handshakeCount(), 1u);
    EXPECT_EQ(site.requests().size(), 3u);
}

}  // namespace
}  // namespace mervosk::http
