// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::CertificateFiles;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::TestCertificates;
using testsupport::TlsServer;

// Fixture client that trusts the test authority's CA file and waits at most 2 s per read. Tests
// that need other settings build their own client.
class Tls : public testing::Test {
protected:
    Tls() {
        client.setReadTimeout(2000);
        client.allowHttps(certificates.caFile().string());
    }

    testsupport::TempFolder folder;
    TestCertificates certificates{folder.path()};
    HttpClient client;
};

// Two requests over one connection: the TLS connection is kept and reused for the second.
TEST_F(Tls, ValidCertificateSucceedsAndKeepsTheConnection) {
    TlsServer server(certificates.issue("server", "IP:127.0.0.1"));
    EXPECT_EQ(attemptGet(client, server.url("/a?d=x")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/b")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // rfind(prefix, 0) == 0 checks that the request starts with this prefix. It holds the request
    // line with the query intact, then Content-Type before Host, and Host with the port.
    EXPECT_EQ(requests[0].rfind("GET /a?d=x HTTP/1.1\r\nContent-Type: text/html\r\nHost: 127.0.0.1:" +
                                    std::to_string(server.port()) + "\r\n",
                                0),
              0u)
        << requests[0];
}

// With a name in the URL, the client sends it as SNI and the certificate is checked against that
// name (DNS:localhost). The server sees exactly that one name.
TEST_F(Tls, HostNameIsSentAsSniAndChecked) {
    TlsServer server(certificates.issue("localhost", "DNS:localhost"));
    const std::string url = "https://localhost:" + std::to_string(server.port()) + "/";
    EXPECT_EQ(attemptGet(client, url), "ok");
    EXPECT_EQ(server.serverNames(), (std::vector<std::string>{"localhost"}));
}

// 404 and 302 give the same outcome text as over plain HTTP, and neither ends the connection, so
// all three requests share one.
TEST_F(Tls, OutcomeRuleIsTheSameAsForHttp) {
    TlsServer server(certificates.issue("server", "IP:127.0.0.1"));
    server.setReplyFor("/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    server.setReplyFor("/moved", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(attemptGet(client, server.url("/missing")), "HTTP 404");
    EXPECT_EQ(attemptGet(client, server.url("/moved")), "redirect to /x");
    EXPECT_EQ(attemptGet(client, server.url("/ok")), "ok");
    EXPECT_EQ(server.connectionCount(), 1u);
}

// One certificate the client must refuse, with its expected message and kind. The day values go to
// issue() as the validity window: for example, Expired ends at -1 and NotYetValid starts at 2.
struct CertificateCase {
    const char* name;
    const char* subjectAltName;
    int notBeforeDays;
    int notAfterDays;
    bool selfSigned;
    const char* reason;
    FailureKind kind;
};

void PrintTo(const CertificateCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised on top of the Tls fixture, so each row uses its client and test authority.
class RefusedCertificate : public Tls, public testing::WithParamInterface<CertificateCase> {};

TEST_P(RefusedCertificate, FailsWithItsReason) {
    const CertificateCase& c = GetParam();
    // The row's name doubles as the certificate's name.
    TlsServer server(certificates.issue(c.name, c.subjectAltName, c.notBeforeDays, c.notAfterDays, c.selfSigned));
    try {
        // get() is called directly so the HttpError itself can be checked, not just its text.
        client.get(server.url("/"));
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpError& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
        EXPECT_EQ(e.kind(), c.kind);
    }
    // The refusal comes before any request bytes are sent.
    EXPECT_EQ(server.requests().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCertificate,
    testing::Values(CertificateCase{"WrongHost", "DNS:other.test", -1, 30, false, "certificate is for another host",
                                    FailureKind::CertificateOtherHost},
                    CertificateCase{"WrongAddress", "IP:127.0.0.2", -1, 30, false, "certificate is for another host",
                                    FailureKind::CertificateOtherHost},
                    CertificateCase{"UnknownIssuer", "IP:127.0.0.1", -1, 30, true, "certificate issuer unknown",
                                    FailureKind::CertificateIssuerUnknown},
                    CertificateCase{"Expired", "IP:127.0.0.1", -30, -1, false, "certificate expired",
                                    FailureKind::CertificateExpired},
                    CertificateCase{"NotYetValid", "IP:127.0.0.1", 2, 30, false, "certificate not yet valid",
                                    FailureKind::CertificateNotYetValid}),
    [](const testing::TestParamInfo<CertificateCase>& p) { return std::string(p.param.name); });

// allowHttps() without a file trusts only the system store, which does not hold the test
// authority.
TEST_F(Tls, SystemTrustAloneDoesNotKnowTheTestAuthority) {
    HttpClient systemOnly;
    systemOnly.setReadTimeout(2000);
    systemOnly.allowHttps();
    TlsServer server(certificates.issue("server", "IP:127.0.0.1"));
    EXPECT_EQ(attemptGet(systemOnly, server.url("/")), "certificate issuer unknown");
}

// false makes the server stay silent during the handshake. The 300 ms limit then bounds the
// handshake, so the elapsed time lies between the limit and 2 s.
TEST_F(Tls, SilentServerDuringTheHandshakeFailsAfterTheLimit) {
    TlsServer silent(certificates.issue("server", "IP:127.0.0.1"), false);
    client.setReadTimeout(300);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(attemptGet(client, silent.url("/")), "TLS handshake timed out");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 2s);
}

TEST_F(Tls, HttpsIsRefusedUnlessAllowed) {
    HttpClient plain;
    // A client that never called allowHttps refuses https URLs before connecting, so the server
    // sees no connection.
    EXPECT_FALSE(plain.httpsAllowed());
    TlsServer server(certificates.issue("server", "IP:127.0.0.1"));
    EXPECT_EQ(attemptGet(plain, server.url("/")), "https not supported");
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(Tls, UnreadableCaFileIsRefused) {
    HttpClient other;
    // A missing file throws.
    EXPECT_THROW(other.allowHttps((folder.path() / "none.pem").string()), HttpError);
    const std::string junk = (folder.path() / "junk.pem").string();
    testsupport::writeFileBytes(junk, "not a certificate");
    try {
        // A file that exists but holds no certificate also throws. The error names the file and
        // carries a non-empty detail that ends the message.
        other.allowHttps(junk);
        ADD_FAILURE() << "junk was loaded";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), FailureKind::TrustUnloadable);
        EXPECT_EQ(e.failure().file, junk);
        EXPECT_FALSE(e.failure().detail.empty());
        EXPECT_EQ(std::string(e.what()),
                  "trusted certificates cannot be loaded from " + junk + ": " + e.failure().detail);
    }
}

// s=1 is Secure and p=2 is not. The plain request carries only p=2, and the second TLS request
// carries both, in the order s=1; p=2.
TEST_F(Tls, SecureCookieGoesOverTlsOnly) {
    TlsServer secure(certificates.issue("server", "IP:127.0.0.1"));
    secure.setReplyFor("/set",
                       "HTTP/1.1 200 OK\r\nSet-Cookie: s=1; Secure; Path=/\r\nSet-Cookie: p=2; Path=/\r\n"
                       "Content-Length: 0\r\n\r\n");
    ScriptedServer plain;
    EXPECT_EQ(attemptGet(client, secure.url("/set")), "ok");
    EXPECT_EQ(attemptGet(client, plain.url("/plain")), "ok");
    EXPECT_EQ(attemptGet(client, secure.url("/again")), "ok");
    ASSERT_EQ(plain.requests().size(), 1u);
    EXPECT_NE(plain.requests()[0].bytes.find("\r\nCookie: p=2\r\n"), std::string::npos) << plain.requests()[0].bytes;
    ASSERT_EQ(secure.requests().size(), 2u);
    EXPECT_NE(secure.requests()[1].find("\r\nCookie: s=1; p=2\r\n"), std::string::npos) << secure.requests()[1];
}

TEST_F(Tls, RedirectFromHttpToHttpsOnlyWithHttpsAllowed) {
    TlsServer secure(certificates.issue("server", "IP:127.0.0.1"));
    ScriptedServer plain;
    plain.setReplyFor("/go", Script::reply("HTTP/1.1 301 Moved\r\nLocation: " + secure.url("/there") +
                                           "\r\nContent-Length: 0\r\n\r\n"));
    client.setMaxRedirects(2);
    // The 301 from the plain server points at the TLS server. With https allowed and two redirects
    // permitted, it is followed and the TLS server sees GET /there.
    EXPECT_EQ(attemptGet(client, plain.url("/go")), "ok");
    ASSERT_EQ(secure.requests().size(), 1u);
    EXPECT_EQ(secure.requests()[0].rfind("GET /there ", 0), 0u);

    // A client without https keeps the same redirect limit but reports the https redirect as not
    // allowed, quoting its target.
    HttpClient httpOnly;
    httpOnly.setMaxRedirects(2);
    EXPECT_EQ(attemptGet(httpOnly, plain.url("/go")),
              "redirect to https not allowed (redirects: " + secure.url("/there") + ")");
}

}  // namespace
}  // namespace mervosk::http
