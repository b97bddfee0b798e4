// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/support/tls/TlsServer.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using testsupport::outputLines;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::TestCertificates;
using testsupport::TlsServer;
using testsupport::ToolResult;

class SubmitHttpsTest : public SubmitToolFixture {
protected:
    // Certificates are issued into the test's folder, and caFile() is the authority they chain to.
    TestCertificates certificates{m_dir.path()};
};

TEST_F(SubmitHttpsTest, HttpsRowsSucceedOrSayWhyInRunOrder) {
    TlsServer good(certificates.issue("good", "IP:127.0.0.1"));
    TlsServer expired(certificates.issue("expired", "IP:127.0.0.1", -30, -1));
    TlsServer otherHost(certificates.issue("other", "DNS:other.test"));
    ScriptedServer plain;
    // The plain HTTP /up answers with a 301 to the https server, so row 4 succeeds only by
    // following the redirect onto TLS within --max-redirects 3.
    plain.setReplyFor("/up", Script::reply("HTTP/1.1 301 Moved\r\nLocation: " + good.url("/landed") +
                                           "\r\nContent-Length: 0\r\n\r\n"));
    // The 404 is set up for the address after the domain has been filled in.
    good.setReplyFor("/missing?d=d.com", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    writeTemplateDb(db(), {good.url("/a?d=@#$@#$"), expired.url("/b"), otherHost.url("/c"), plain.url("/up"),
                           good.url("/missing?d=@#$@#$"), good.url("/e")});
    // One line per template in store order, each TLS failure with its own reason text.
    const std::vector<std::string> expected = {"1\t" + good.url("/a?d=d.com") + "\t成功\t",
                                               "2\t" + expired.url("/b") + "\t失败\tcertificate expired",
                                               "3\t" + otherHost.url("/c") + "\t失败\tcertificate is for another host",
                                               "4\t" + plain.url("/up") + "\t成功\t",
                                               "5\t" + good.url("/missing?d=d.com") + "\t失败\tHTTP 404",
                                               "6\t" + good.url("/e") + "\t成功\t"};
    const std::string ca = certificates.caFile().string();
    const ToolResult one = submit({"--https", "--ca-file", ca, "--max-redirects", "3", "d.com"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(outputLines(one.out), expected);
    // With 16 jobs the bytes must match the single-job run, so rows come out in store order
    // whatever finishes first.
    const ToolResult parallel = submit({"--https", "--ca-file", ca, "--max-redirects", "3", "--jobs", "16", "d.com"});
    EXPECT_EQ(parallel.exitCode, 0);
    EXPECT_EQ(parallel.out, one.out);
}

TEST_F(SubmitHttpsTest, TwoTemplatesOnOneHostShareOneConnection) {
    TlsServer good(certificates.issue("good", "IP:127.0.0.1"));
    writeTemplateDb(db(), {good.url("/a"), good.url("/b")});
    const ToolResult result = submit({"--https", "--ca-file", certificates.caFile().string(), "d"});
    EXPECT_EQ(outputLines(result.out).size(), 2u);
    // Both requests go over one TLS connection: 1 connection, 2 requests.
    EXPECT_EQ(good.connectionCount(), 1u);
    EXPECT_EQ(good.requests().size(), 2u);
}

// Without --https an https template fails at once, with no connection made.
TEST_F(SubmitHttpsTest, WithoutTheOptionHttpsFailsAsBefore) {
    TlsServer good(certificates.issue("good", "IP:127.0.0.1"));
    writeTemplateDb(db(), {good.url("/a")});
    const ToolResult result = submit({"d"});
    EXPECT_EQ(outputLines(result.out),
              (std::vector<std::string>{"1\t" + good.url("/a") + "\t失败\thttps not supported"}));
    EXPECT_EQ(good.connectionCount(), 0u);
}

// With no --ca-file the test authority is not trusted, so the issuer is reported unknown.
TEST_F(SubmitHttpsTest, SystemTrustAloneRefusesTheTestAuthority) {
    TlsServer good(certificates.issue("good", "IP:127.0.0.1"));
    writeTemplateDb(db(), {good.url("/a")});
    const ToolResult result = submit({"--https", "d"});
    EXPECT_EQ(outputLines(result.out),
              (std::vector<std::string>{"1\t" + good.url("/a") + "\t失败\tcertificate issuer unknown"}));
}

// Both problems exit 2 before any request. --ca-file without --https names --https, and a missing
// file names its path, with nothing printed and no connection made.
TEST_F(SubmitHttpsTest, CaFileProblemsAreRefusedBeforeAnyRequest) {
    ScriptedServer plain;
    writeTemplateDb(db(), {plain.url("/a")});
    const ToolResult withoutHttps = submit({"--ca-file", certificates.caFile().string(), "d"});
    EXPECT_EQ(withoutHttps.exitCode, 2);
    EXPECT_NE(withoutHttps.err.find("--https"), std::string::npos) << withoutHttps.err;
    const std::string missing = (m_dir.path() / "none.pem").string();
    const ToolResult unreadable = submit({"--https", "--ca-file", missing, "d"});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_NE(unreadable.err.find(missing), std::string::npos) << unreadable.err;
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(plain.connectionCount(), 0u);
}

}  // namespace
}  // namespace mervosk::submission
