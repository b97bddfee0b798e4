// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "platform/http/Connection.h"
#include "platform/http/TlsSessions.h"
#include "platform/http/TlsTrust.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/tls/TestCertificates.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;

class TlsSessionTest : public testing::Test {
protected:
    // One connection: handshake, a request and its whole answer (a TLS 1.3 session comes after the handshake).
    // Whether the handshake resumed a session.
    bool exchange(const std::shared_ptr<TlsSessions>& sessions) {
        Connection connection(m_io);
        connection.setTlsSessions(sessions);
        connection.open("127.0.0.1", m_server.port(), 5s);
        connection.startTls(m_trust->context(), "127.0.0.1", 5s);
        connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        std::string answer;
        char buffer[4096];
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

    testsupport::TempFolder m_folder;
    testsupport::TestCertificates m_certificates{m_folder.path()};
    testsupport::TlsServer m_server{m_certificates.issue("site", "IP:127.0.0.1")};
    std::shared_ptr<const TlsTrust> m_trust = TlsTrust::load(m_certificates.caFile().string());
    boost::asio::io_context m_io;
};

TEST_F(TlsSessionTest, ALaterConnectionResumesTheSessionOfTheRun) {
    const auto sessions = std::make_shared<TlsSessions>();
    EXPECT_FALSE(exchange(sessions)) << "nothing to resume at first";
    EXPECT_TRUE(exchange(sessions));
    EXPECT_TRUE(exchange(sessions));
    EXPECT_EQ(m_server.requests().size(), 3u);
}

TEST_F(TlsSessionTest, NothingIsResumedAcrossRunsOrWithoutAStore) {
    EXPECT_FALSE(exchange(std::make_shared<TlsSessions>()));
    EXPECT_FALSE(exchange(std::make_shared<TlsSessions>())) << "another run's store knows nothing of the first";
    EXPECT_FALSE(exchange(nullptr));
    EXPECT_FALSE(exchange(nullptr));
}

}  // namespace
}  // namespace mervosk::http
