// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/http/Cancellation.h"
#include "platform/http/HttpClient.h"
#include "platform/http/RequestCancelled.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/http/UnacceptingListener.h"
#include "tests/support/tls/TestCertificates.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::UnacceptingListener;

// The longest wait limit a run may have: only the cancellation can end these waits within the test.
constexpr int kLongestLimitMs = 60000;
// Generous: the cancellation itself takes well under a millisecond.
constexpr auto kPromptly = 2s;

// "cancelled" when the request ended by its cancellation, otherwise how else it ended.
std::string outcomeOf(HttpClient& client, const std::string& url) {
    // The RequestCancelled handler comes first, so it wins if RequestCancelled derives from
    // HttpError; any other HttpError yields its what() text, and any exception of another type
    // leaves this function.
    try {
        client.get(url);
        return "ok";
    } catch (const RequestCancelled&) {
        return "cancelled";
    } catch (const HttpError& e) {
        return e.what();
    }
}

// The client's first handshake message is in: it now waits for the server's.
bool helloArrived(const ScriptedServer& server) {
    // Polls every 5 ms for up to 5 s and returns true once the first entry of received() holds any
    // bytes. It returns false if the deadline passes with nothing recorded.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        const auto received = server.received();
        if (!received.empty() && !received[0].empty()) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// Each value names where the request is blocked at the moment the cancellation is raised: awaiting
// the reply, inside the TLS handshake, or awaiting the connection itself.
enum class Wait { Receive, TlsHandshake, Connect };

struct WaitCase {
    const char* name;
    Wait wait;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// PrintTo and the name generator both use WaitCase::name, so failures and test names show the case
// name instead of raw struct bytes.
class CancelledWait : public testing::TestWithParam<WaitCase> {};

TEST_P(CancelledWait, EndsAtOnceAndClosesTheConnection) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    UnacceptingListener unaccepting;
    testsupport::TempFolder folder;
    testsupport::TestCertificates certificates(folder.path());

    // The cancellation is shared because the client holds it while this thread raises it.
    auto cancellation = std::make_shared<Cancellation>();
    HttpClient client;
    // The read timeout is set to kLongestLimitMs, so within kPromptly only the cancellation can
    // end the wait.
    client.setReadTimeout(kLongestLimitMs);
    client.setCancellation(cancellation);
    std::string url = silent.url("/quiet");
    // For the TLS case, https is aimed at the silent plain server. It records the client's first
    // handshake bytes but never answers, so the client stays inside the handshake.
    if (GetParam().wait == Wait::TlsHandshake) {
        client.allowHttps(certificates.caFile().string());
        url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/quiet";
    } else if (GetParam().wait == Wait::Connect) {
        url = unaccepting.url("/quiet");
    }
    // The request runs on its own thread so this thread can raise the cancellation. The lambda
    // captures client and url by reference, and the future from std::async blocks in its
    // destructor until the task has finished.
    std::future<std::string> outcome = std::async(std::launch::async, [&] { return outcomeOf(client, url); });
    switch (GetParam().wait) {
        case Wait::Receive:
            // The test waits until the request has reached the server, so the cancellation hits
            // the wait for the answer and not the sending.
            ASSERT_TRUE(silent.waitForRequests(1));
            break;
        case Wait::TlsHandshake:
            ASSERT_TRUE(helloArrived(silent));
            break;
        case Wait::Connect:
            // Nothing to see from outside; a cancellation raised before the wait would end the request too.
            std::this_thread::sleep_for(100ms);
            break;
    }
    // The clock starts right before cancel(), so the measured span covers only how long the
    // cancellation takes to end the request.
    const auto raised = std::chrono::steady_clock::now();
    cancellation->cancel();
    // If the outcome is not ready within 2 s, ASSERT stops the test here, so get() below never
    // blocks.
    ASSERT_EQ(outcome.wait_for(kPromptly), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - raised, kPromptly);
    EXPECT_EQ(outcome.get(), "cancelled");
    // An unaccepted connection gives the server nothing to see closed. In the other cases,
    // connection 0 must be closed by the client within kPromptly.
    if (GetParam().wait != Wait::Connect) {
        EXPECT_TRUE(silent.waitForClientClose(0, kPromptly));
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, CancelledWait,
                         testing::Values(WaitCase{"ForTheAnswer", Wait::Receive},
                                         WaitCase{"InTheTlsHandshake", Wait::TlsHandshake},
                                         WaitCase{"ForTheConnection", Wait::Connect}),
                         [](const testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

// The cancellation is raised before the client ever holds it. The request must end as cancelled
// without the server seeing any connection.
TEST(Cancellation, RaisedBeforehandSendsNothing) {
    ScriptedServer server;
    auto cancellation = std::make_shared<Cancellation>();
    cancellation->cancel();
    HttpClient client;
    client.setCancellation(cancellation);
    EXPECT_EQ(outcomeOf(client, server.url("/a")), "cancelled");
    EXPECT_EQ(server.connectionCount(), 0u);
}

// The first request leaves connection 0 kept open. The cancelled second request must close that
// connection without sending, so the server records only one request.
TEST(Cancellation, ClosesTheKeptConnectionAtTheNextRequest) {
    ScriptedServer server;
    auto cancellation = std::make_shared<Cancellation>();
    HttpClient client;
    client.setCancellation(cancellation);
    EXPECT_EQ(outcomeOf(client, server.url("/a")), "ok");
    cancellation->cancel();
    EXPECT_EQ(outcomeOf(client, server.url("/b")), "cancelled");
    EXPECT_TRUE(server.waitForClientClose(0, kPromptly));
    EXPECT_EQ(server.requests().size(), 1u);
}

// A cancellation that is never raised leaves reuse and timeouts as they were. Two ok replies share
// one connection, and the silent third reply still ends by the 200 ms read timeout.
TEST(Cancellation, NotRaisedChangesNothing) {
    ScriptedServer server;
    server.addReply(Script::ok());
    server.addReply(Script::ok());
    server.addReply(Script::silence());
    HttpClient client;
    client.setReadTimeout(200);
    client.setCancellation(std::make_shared<Cancellation>());
    EXPECT_EQ(attemptGet(client, server.url("/a")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/b")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_EQ(attemptGet(client, server.url("/c")), "read timed out");
}

}  // namespace
}  // namespace mervosk::http
