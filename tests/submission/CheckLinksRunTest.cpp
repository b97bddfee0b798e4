// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "submission/SubmitRun.h"
#include "tests/submission/LinkFixturePages.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/zlib/Compressed.h"

namespace mervosk::submission {
namespace {

using testsupport::compressed;
using testsupport::FakeProxy;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::Wrapper;

// Every test writes db1.mdb from the LinkFixture templates, which point at the scripted server,
// and then drives whole runs against it. The server lives for the whole test, so its requests and
// robots.txt reads add up over every run in the test.
class CheckLinksRunTest : public testing::Test {
protected:
    // SetUp writes db1.mdb, and every later run reads it through a new TemplateStore.
    void SetUp() override { writeTemplateDb(dbFile(), fixture.templates()); }
    std::filesystem::path dbFile() const { return m_dir.path() / "db1.mdb"; }

    std::vector<ResultRow> run(RunSettings settings, const std::string& domain = kLinkFixtureDomain) {
        // Whatever the caller passes, the timeout and redirect limit are overwritten, so each run
        // follows exactly the fixture's redirect chain.
        settings.timeoutMs = 2000;
        settings.maxRedirects = LinkFixture::kRedirects;
        auto window = std::make_shared<RecordingWindow>(domain);
        // Each run gets its own store, window and RunHandle. Only the server and the database file
        // are shared between runs.
        SubmitRun({std::make_shared<TemplateStore>(dbFile()), window, std::make_shared<RunHandle>(), settings});
        // The rows are read from the window as soon as SubmitRun returns.
        return window->rows();
    }

    std::vector<std::string> requestBytes() const {
        std::vector<std::string> bytes;
        // These are the raw bytes of every request the server has received so far, from all runs.
        for (const auto& request : server.requests()) {
            bytes.push_back(request.bytes);
        }
        return bytes;
    }

    testsupport::TempFolder m_dir;
    ScriptedServer server;
    // Members are built in the order they are declared, so server already exists when fixture
    // takes a reference to it. Moving fixture above server would hand it an object that is not
    // built yet.
    LinkFixture fixture{server};
};

TEST_F(CheckLinksRunTest, EveryPageGetsItsVerdictWithOneJobOrMany) {
    // There are four combinations of worker count and robots.txt checking, all run against the
    // same server and database.
    for (const auto& [jobs, robots] : {std::pair{1, false}, {4, false}, {1, true}, {8, true}}) {
        // robotsReads counts from the start of the test, so only the increase caused by this run
        // is checked.
        const std::size_t readsBefore = fixture.robotsReads();
        const std::vector<ResultRow> rows = run({.jobs = jobs, .checkLinks = true, .checkRobots = robots});
        // One read of the fixture server's robots.txt for the whole run, however many workers ask for it.
        EXPECT_EQ(fixture.robotsReads() - readsBefore, robots ? 1u : 0u);
        ASSERT_EQ(rows.size(), fixture.pages().size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LinkFixturePage& page = fixture.pages()[i];
            SCOPED_TRACE(page.target + " with jobs " + std::to_string(jobs) + (robots ? " and robots.txt" : ""));
            EXPECT_EQ(rows[i].status, page.status) << rows[i].reason;
            // An empty verdict marks a page that gets no link check, so its row must carry no link
            // result.
            if (page.verdict.empty()) {
                EXPECT_FALSE(rows[i].link.has_value());
                continue;
            }
            ASSERT_TRUE(rows[i].link.has_value());
            EXPECT_EQ(verdictText(rows[i].link->kind), page.verdict) << rows[i].link->failure;
            EXPECT_EQ(rows[i].link->noindex, page.noindex);
            EXPECT_EQ(rows[i].link->canonical, page.canonical);
            // A page is reported as disallowed only when the robots check is on and the fixture
            // marks the page as disallowed.
            EXPECT_EQ(rows[i].link->robotsDisallowed, robots && page.robots);
        }
    }
}

TEST_F(CheckLinksRunTest, TheRobotsCheckNeedsThePageCheck) {
    // checkLinks is off, so turning on only the robots check must neither fetch robots.txt nor
    // give any row a link result.
    const std::vector<ResultRow> rows = run({.checkRobots = true});
    EXPECT_EQ(fixture.robotsReads(), 0u);
    for (const ResultRow& row : rows) {
        EXPECT_FALSE(row.link.has_value()) << row.url;
    }
}

TEST(CheckLinksRun, APageThatEndsOnTheDomainItselfIsOwnSite) {
    testsupport::TempFolder dir;
    ScriptedServer server;
    const OwnSiteFixture fixture(server);
    writeTemplateDb(dir.path() / "db1.mdb", fixture.templates());
    FakeProxy httpProxy(FakeProxy::Kind::Http, server.port());
    FakeProxy socksProxy(FakeProxy::Kind::Socks5, server.port());
    // Every page is checked directly, through an HTTP proxy and through a SOCKS5 proxy, each with
    // one worker and with four.
    for (const auto& [jobs, proxy] : {std::pair<int, std::string>{1, ""},
                                      {4, ""},
                                      {1, httpProxy.url()},
                                      {4, httpProxy.url()},
                                      {1, socksProxy.url()},
                                      {4, socksProxy.url()}}) {
        auto window = std::make_shared<RecordingWindow>(kOwnSiteDomain);
        // Only one redirect is allowed here, whatever the fixture's own redirect count.
        RunSettings settings{.maxRedirects = 1, .jobs = jobs, .timeoutMs = 2000, .checkLinks = true};
        if (!proxy.empty()) {
            settings.proxies = {proxy};
        }
        SubmitRun(
            {std::make_shared<TemplateStore>(dir.path() / "db1.mdb"), window, std::make_shared<RunHandle>(), settings});
        const std::vector<ResultRow> rows = window->rows();
        ASSERT_EQ(rows.size(), fixture.pages().size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LinkFixturePage& page = fixture.pages()[i];
            SCOPED_TRACE(page.url + " with jobs " + std::to_string(jobs) + (proxy.empty() ? "" : " through " + proxy));
            EXPECT_EQ(rows[i].status, page.status) << rows[i].reason;
            EXPECT_EQ(rows[i].link ? std::string(verdictText(rows[i].link->kind)) : "", page.verdict);
            if (rows[i].link && rows[i].link->kind == LinkVerdict::Kind::OwnSite) {
                // When the verdict is OwnSite, no link href is reported.
                EXPECT_TRUE(rows[i].link->linkHref.empty());
            }
        }
    }
    // The pages really came through them.
    EXPECT_GE(httpProxy.asks().size(), fixture.pages().size());
    // The SOCKS proxy only has to show that it was used at least once.
    EXPECT_GE(socksProxy.asks().size(), 1u);
}

TEST_F(CheckLinksRunTest, TheFoundLinkIsNamed) {
    const std::vector<ResultRow> rows = run({.checkLinks = true});
    // Row 1 is the fixture page whose link carries rel="nofollow".
    ASSERT_EQ(rows[1].link->kind, LinkVerdict::Kind::Nofollow);
    EXPECT_EQ(rows[1].link->linkHref, "https://www.example.com/a");
    EXPECT_EQ(rows[1].link->linkRel, "nofollow");
}

TEST_F(CheckLinksRunTest, WithTheCheckOffRowsAndRequestsStayTheSame) {
    // Empty settings leave checkLinks off, which gives the baseline rows and requests.
    const std::vector<ResultRow> unchecked = run({});
    const std::vector<std::string> uncheckedRequests = requestBytes();
    for (const ResultRow& row : unchecked) {
        EXPECT_FALSE(row.link.has_value()) << row.url;
    }
    const std::vector<ResultRow> checked = run({.checkLinks = true});
    ASSERT_EQ(checked.size(), unchecked.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        EXPECT_EQ(checked[i].status, unchecked[i].status) << checked[i].url;
        EXPECT_EQ(checked[i].reason, unchecked[i].reason) << checked[i].url;
    }
    // Not a byte more on the wire: the same requests again, in the same order.
    const std::vector<std::string> all = requestBytes();
    // The server keeps requests from both runs, so the checked run must add exactly as many
    // requests as the unchecked one, and the same ones in the same order.
    ASSERT_EQ(all.size(), 2 * uncheckedRequests.size());
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(uncheckedRequests.size()), all.end()),
              uncheckedRequests);
}

TEST_F(CheckLinksRunTest, ADomainWithNoHostLeavesEveryPageUnchecked) {
    const std::vector<ResultRow> rows = run({.checkLinks = true}, "http:///");
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(rows[0].link.has_value());
    EXPECT_EQ(rows[0].status, kStatusSuccess);
    EXPECT_EQ(rows[0].link->kind, LinkVerdict::Kind::Unchecked);
    EXPECT_FALSE(rows[0].link->failure.empty());
}

TEST(CheckLinksRun, ACompressedPageStaysASuccessThatCannotBeChecked) {
    struct Case {
        const char* coding;
        std::string body;
        std::string reason;
    };
    // gzip data that ends before it is whole, and a coding not read.
    for (const Case& c : {Case{"gzip", "\x1f\x8b\x08\x01", "页面的压缩数据不完整（gzip），无法检查"},
                          Case{"br", "\x1b\x03", "页面经过压缩（Content-Encoding: br），无法检查"}}) {
        testsupport::TempFolder dir;
        ScriptedServer server;
        // The body really is sent with the given Content-Encoding, and Content-Length matches its
        // size.
        server.setReplyFor("/page",
                           Script::reply("HTTP/1.1 200 OK\r\nContent-Encoding: " + std::string(c.coding) +
                                         "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body));
        writeTemplateDb(dir.path() / "db1.mdb", {server.url("/page")});
        auto window = std::make_shared<RecordingWindow>("example.com");
        SubmitRun({std::make_shared<TemplateStore>(dir.path() / "db1.mdb"), window, std::make_shared<RunHandle>(),
                   RunSettings{.checkLinks = true}});
        ASSERT_EQ(window->rows().size(), 1u);
        const ResultRow row = window->rows()[0];
        // When decoding fails, the submission still counts as a success. Only the link check gives
        // up, with the reason quoted.
        EXPECT_EQ(row.status, kStatusSuccess);
        ASSERT_TRUE(row.link.has_value());
        EXPECT_EQ(row.link->kind, LinkVerdict::Kind::Unchecked);
        EXPECT_EQ(row.link->failure, c.reason);
    }
}

// Decoded, a compressed body is held to the limit of a body nobody keeps, 1 GB: a small bomb stops there.
TEST(CheckLinksRun, CompressedBodyPastTheLimitOnceDecodedFails) {
    testsupport::TempFolder dir;
    ScriptedServer server;
    // One gzip member holds 16 MiB of spaces. Concatenating 66 of them decodes to 66 × 16 MiB =
    // 1056 MiB.
    const std::string member = compressed(std::string(16 * 1024 * 1024, ' '), Wrapper::Gzip);
    std::string bomb;
    for (int i = 0; i < 66; ++i) {  // 1056 MB decoded
        bomb += member;
    }
    // The compressed reply stays under 2 MiB, so only the decoded size can pass the limit.
    ASSERT_LT(bomb.size(), 2u * 1024 * 1024);
    server.setReplyFor("/bomb", Script::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: "
                                              "gzip\r\nContent-Length: " +
                                              std::to_string(bomb.size()) + "\r\n\r\n" + bomb));
    writeTemplateDb(dir.path() / "db1.mdb", {server.url("/bomb")});
    auto window = std::make_shared<RecordingWindow>("example.com");
    SubmitRun({std::make_shared<TemplateStore>(dir.path() / "db1.mdb"), window, std::make_shared<RunHandle>(),
               RunSettings{.checkLinks = true}});
    ASSERT_EQ(window->rows().size(), 1u);
    EXPECT_EQ(window->rows()[0].status, kStatusFailure);
    // Past the limit, the row is a failure of kind ResponseTooLarge, not an unchecked success.
    EXPECT_EQ(window->rows()[0].failure.kind, http::FailureKind::ResponseTooLarge) << window->rows()[0].reason;
}

}  // namespace
}  // namespace mervosk::submission
