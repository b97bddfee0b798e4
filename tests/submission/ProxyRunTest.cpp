// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/routes/Proxy.h"
#include "platform/http/routes/ProxyList.h"
#include "submission/ProxyTrial.h"
#include "submission/RunProxies.h"
#include "submission/SubmitRun.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/proxy/ProxyProcess.h"
#include "tests/support/tls/TestCertificates.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::submission {
namespace {

using testsupport::FakeProxy;
using testsupport::ProxyProcess;
using testsupport::Script;
using testsupport::ScriptedServer;
using Program = ProxyProcess::Program;

// A row as both runs must give it: which template, which address, which outcome.
std::vector<std::string> outcomes(const std::vector<ResultRow>& rows) {
    std::vector<std::string> lines;
    for (const ResultRow& row : rows) {
        lines.push_back(std::to_string(row.sequence) + " " + row.url + " " + row.status);
    }
    return lines;
}

std::string deadProxy() {
    ScriptedServer gone;
    return "socks5://127.0.0.1:" + std::to_string(gone.port());
}

class ProxyRun : public testing::Test {
protected:
    std::vector<ResultRow> run(RunSettings settings) {
        settings.timeoutMs = 3000;
        auto window = std::make_shared<RecordingWindow>("d.com");
        SubmitRun(RunSetup(store, window, std::make_shared<RunHandle>(), settings));
        return window->rows();
    }

    testsupport::TempFolder dir;
    ScriptedServer server;
    std::shared_ptr<TemplateStore> store = std::make_shared<TemplateStore>(dir.path() / "db1.mdb");
};

struct ProgramCase {
    const char* name;
    Program program;
    bool login;
    int jobs;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class RunThroughAProxyProgram : public ProxyRun, public testing::WithParamInterface<ProgramCase> {};

TEST_P(RunThroughAProxyProgram, GivesTheRowsOfADirectRun) {
    const ProgramCase& c = GetParam();
    if (const std::optional<std::string> why = ProxyProcess::missing(c.program)) {
        GTEST_SKIP() << *why;
    }
    std::optional<ProxyProcess::Login> login;
    if (c.login) {
        login = ProxyProcess::Login{"bob", "s3cret"};
    }
    ProxyProcess proxy(c.program, login);
    testsupport::TestCertificates certificates(dir.path());
    testsupport::TlsServer secure(certificates.issue("site", "IP:127.0.0.1"));
    server.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    writeTemplateDb(dir.path() / "db1.mdb",
                    {server.url("/a?d=@#$@#$"), std::nullopt, server.url("/missing"), secure.url("/s?d=@#$@#$"),
                     server.url("/b"), "https://127.0.0.1:1/never", server.url("/c")});
    RunSettings settings{.https = true, .caFile = certificates.caFile().string(), .jobs = c.jobs};
    const std::vector<ResultRow> direct = run(settings);
    settings.proxies = {proxy.url()};
    const std::vector<ResultRow> proxied = run(settings);
    EXPECT_EQ(outcomes(proxied), outcomes(direct)) << proxy.log();
    ASSERT_EQ(proxied.size(), 7u);
    EXPECT_EQ(proxied[0].status, kStatusSuccess) << proxied[0].reason;
    EXPECT_EQ(proxied[3].status, kStatusSuccess) << proxied[3].reason;
    for (const ResultRow& row : proxied) {
        EXPECT_EQ(row.notice, "");
        EXPECT_EQ(row.reason.find("s3cret"), std::string::npos) << row.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RunThroughAProxyProgram,
                         testing::Values(ProgramCase{"Tinyproxy", Program::Tinyproxy, false, 1},
                                         ProgramCase{"TinyproxyWithLoginThreeJobs", Program::Tinyproxy, true, 3},
                                         ProgramCase{"Microsocks", Program::Microsocks, false, 1},
                                         ProgramCase{"MicrosocksWithLoginThreeJobs", Program::Microsocks, true, 3}),
                         [](const testing::TestParamInfo<ProgramCase>& row) { return std::string(row.param.name); });

class RunWithADeadProxy : public ProxyRun, public testing::WithParamInterface<int> {
protected:
    RunWithADeadProxy() {
        // A new connection for every template, so that each takes the next proxy.
        server.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"));
        server.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        std::vector<std::optional<std::string>> templates;
        for (int i = 0; i < 8; ++i) {
            templates.emplace_back(server.url(i == 4 ? "/missing" : "/t" + std::to_string(i)));
        }
        writeTemplateDb(dir.path() / "db1.mdb", templates);
    }
};

TEST_P(RunWithADeadProxy, GivesTheRowsOfARunWithoutItAndSaysOnceThatItIsLeftOut) {
    FakeProxy live(FakeProxy::Kind::Socks5, server.port());
    const std::string dead = deadProxy();
    const RunSettings without{.jobs = GetParam(), .proxies = {live.url()}};
    const std::vector<ResultRow> expected = run(without);
    const std::size_t sentWithout = server.requests().size();
    RunSettings with = without;
    with.proxies = {dead, live.url()};
    const std::vector<ResultRow> rows = run(with);
    EXPECT_EQ(outcomes(rows), outcomes(expected));
    // Nothing was sent twice.
    EXPECT_EQ(server.requests().size(), 2 * sentWithout);
    std::vector<std::string> notices;
    for (const ResultRow& row : rows) {
        if (!row.notice.empty()) {
            notices.push_back(row.notice);
        }
    }
    EXPECT_EQ(notices, (std::vector<std::string>{"代理 " + dead + " 连续 3 次无法连接，本次运行不再使用"}));
    if (GetParam() == 1) {
        // The row whose request went out without it for good.
        EXPECT_EQ(rows[2].notice, notices[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, RunWithADeadProxy, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int>& row) { return std::to_string(row.param) + "Jobs"; });

// A proxy that takes connections and then fails every request, beside a working one, in runs of many rows.
struct BrokenProxyRunCase {
    const char* name;
    FakeProxy::Answers answers;
    int jobs;
};

void PrintTo(const BrokenProxyRunCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWithABrokenProxy : public ProxyRun, public testing::WithParamInterface<BrokenProxyRunCase> {};

// Every row goes through: the broken proxy takes each row at most once, is left out after three failures in a row,
// and no template reaches the site twice.
TEST_P(RunWithABrokenProxy, LosesNoRowAndIsLeftOut) {
    server.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"));
    constexpr int kRows = 200;
    std::vector<std::optional<std::string>> templates;
    for (int i = 0; i < kRows; ++i) {
        templates.emplace_back("http://site.invalid:" + std::to_string(server.port()) + "/t" + std::to_string(i));
    }
    writeTemplateDb(dir.path() / "db1.mdb", templates);
    FakeProxy broken(FakeProxy::Kind::Http, server.port(), GetParam().answers);
    FakeProxy working(FakeProxy::Kind::Http, server.port());
    RunSettings settings{.jobs = GetParam().jobs, .proxies = {broken.url(), working.url()}};
    auto window = std::make_shared<RecordingWindow>("d.com");
    settings.timeoutMs = 300;
    SubmitRun(RunSetup(store, window, std::make_shared<RunHandle>(), settings));
    const std::vector<ResultRow> rows = window->rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    int failed = 0;
    std::vector<std::string> notices;
    for (const ResultRow& row : rows) {
        failed += row.status == kStatusSuccess ? 0 : 1;
        if (!row.notice.empty()) {
            notices.push_back(row.notice);
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(notices, (std::vector<std::string>{"代理 " + http::parseProxy(broken.url()).display() +
                                                 " 连续 3 次中途断开，本次运行不再使用"}));
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kRows));
    // Workers may each have taken it before the first third failure was counted.
    EXPECT_LE(broken.connectionCount(), static_cast<std::size_t>(http::ProxyList::kUnreachableLimit + GetParam().jobs));
}

INSTANTIATE_TEST_SUITE_P(Answers, RunWithABrokenProxy,
                         testing::Values(BrokenProxyRunCase{"Garbage", {.http = "garbage\r\n\r\n"}, 1},
                                         BrokenProxyRunCase{"GarbageFourJobs", {.http = "garbage\r\n\r\n"}, 4},
                                         BrokenProxyRunCase{"Closing", {.closing = true}, 1},
                                         BrokenProxyRunCase{"ClosingFourJobs", {.closing = true}, 4}),
                         [](const testing::TestParamInfo<BrokenProxyRunCase>& row) {
                             return std::string(row.param.name);
                         });

// A proxy that takes plain requests and never answers looks like a slow site: its rows fail as the site's silence,
// none goes again through the other proxy, and it stays in use.
TEST_F(ProxyRun, ASilentHttpProxyGivesTheSitesReadTimeoutsAndIsNotLeftOut) {
    server.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"));
    constexpr int kRows = 8;
    std::vector<std::optional<std::string>> templates;
    for (int i = 0; i < kRows; ++i) {
        templates.emplace_back("http://site.invalid:" + std::to_string(server.port()) + "/t" + std::to_string(i));
    }
    writeTemplateDb(dir.path() / "db1.mdb", templates);
    FakeProxy silent(FakeProxy::Kind::Http, server.port(), {.silent = true});
    FakeProxy working(FakeProxy::Kind::Http, server.port());
    auto window = std::make_shared<RecordingWindow>("d.com");
    SubmitRun(RunSetup(store, window, std::make_shared<RunHandle>(),
                       {.timeoutMs = 300, .proxies = {silent.url(), working.url()}}));
    const std::vector<ResultRow> rows = window->rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status, i % 2 == 0 ? kStatusFailure : kStatusSuccess) << i;
        EXPECT_EQ(rows[i].reason, i % 2 == 0 ? "read timed out" : "") << i;
        EXPECT_EQ(rows[i].notice, "") << i;
    }
    EXPECT_EQ(silent.connectionCount() + working.connectionCount(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kRows / 2));
}

// A slow site behind tinyproxy and microsocks, as users run them: each template reaches the site once, its row fails
// as the site's silence, neither proxy is left out, and the fast page after them goes through.
TEST_F(ProxyRun, ASlowSiteBehindProxyProgramsGetsEachTemplateOnce) {
    for (const Program program : {Program::Tinyproxy, Program::Microsocks}) {
        if (const std::optional<std::string> why = ProxyProcess::missing(program)) {
            GTEST_SKIP() << *why;
        }
    }
    const ProxyProcess tinyproxy(Program::Tinyproxy);
    const ProxyProcess microsocks(Program::Microsocks);
    server.setDefaultReply(
        Script().pause(std::chrono::milliseconds(2500)).send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    server.setReplyFor("/fast", Script::ok());
    constexpr int kSlow = 8;
    std::vector<std::optional<std::string>> templates;
    for (int i = 0; i < kSlow; ++i) {
        templates.emplace_back(server.url("/slow" + std::to_string(i) + "?d=@#$@#$"));
    }
    templates.emplace_back(server.url("/fast"));
    writeTemplateDb(dir.path() / "db1.mdb", templates);
    auto window = std::make_shared<RecordingWindow>("d.com");
    SubmitRun(RunSetup(store, window, std::make_shared<RunHandle>(),
                       {.timeoutMs = 600, .proxies = {tinyproxy.url(), microsocks.url()}}));
    const std::vector<ResultRow> rows = window->rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSlow + 1));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].reason, i < kSlow ? "read timed out" : "") << i << tinyproxy.log() << microsocks.log();
        EXPECT_EQ(rows[i].notice, "") << i;
    }
    EXPECT_TRUE(server.waitForRequests(kSlow + 1));
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kSlow + 1));
}

TEST_F(ProxyRun, WhenEveryProxyIsLeftOutTheRowsSaySo) {
    writeTemplateDb(dir.path() / "db1.mdb",
                    {server.url("/1"), server.url("/2"), server.url("/3"), server.url("/4"), server.url("/5")});
    const std::string dead = deadProxy();
    const std::vector<ResultRow> rows = run({.proxies = {dead}});
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status, kStatusFailure);
        EXPECT_EQ(rows[i].reason, i < 3 ? "proxy refused" : "all proxies left out") << i;
        EXPECT_EQ(rows[i].failure.kind, i < 3 ? http::FailureKind::ProxyRefused : http::FailureKind::ProxiesLeftOut);
        EXPECT_EQ(
            rows[i].notice,
            i == 2 ? "代理 " + dead + " 连续 3 次无法连接，本次运行不再使用；已没有可用的代理，其余请求都将失败" : "");
    }
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(ProxyRun, AProxyThatCannotBeUsedFailsEveryRowAndSendsNothing) {
    writeTemplateDb(dir.path() / "db1.mdb", {server.url("/1"), server.url("/2")});
    const std::vector<ResultRow> rows = run({.jobs = 2, .proxies = {"socks5://127.0.0.1:1080", "http://bob:s3cret@h"}});
    ASSERT_EQ(rows.size(), 2u);
    for (const ResultRow& row : rows) {
        EXPECT_EQ(row.status, kStatusFailure);
        EXPECT_EQ(row.reason, "第 2 个代理：代理缺少端口（写作 主机:端口）");
    }
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(ProxyRun, ATrialTellsWhichProxiesCarryARequest) {
    FakeProxy live(FakeProxy::Kind::Socks5, server.port());
    FakeProxy forbidding(FakeProxy::Kind::Http, server.port(), {.http = "HTTP/1.1 403 Forbidden\r\n\r\n"});
    server.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    const std::string dead = deadProxy();
    const std::vector<ProxyTrial> trials =
        tryProxies({live.url(), dead, "http://h", forbidding.url()}, server.url("/missing"), {.timeoutMs = 2000});
    ASSERT_EQ(trials.size(), 4u);
    EXPECT_TRUE(trials[0].works);
    EXPECT_EQ(trials[0].reason, "HTTP 404");
    EXPECT_FALSE(trials[1].works);
    EXPECT_EQ(trials[1].reason, "proxy refused");
    EXPECT_FALSE(trials[2].works);
    EXPECT_EQ(trials[2].reason, "第 1 个代理：代理缺少端口（写作 主机:端口）");
    // An HTTP proxy's own answer to a plain request looks like the site's: it came back, so the proxy is there.
    EXPECT_TRUE(trials[3].works);
    EXPECT_EQ(trials[3].reason, "HTTP 403");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ProxyRun, TheNoticeNamesTheProxyWithoutItsLoginAndHowItFailed) {
    const http::Proxy proxy = http::parseProxy("http://bob:s3cret@10.0.0.7:3128");
    EXPECT_EQ(leftOutNotice(proxy, 1, http::ProxyList::Fault::Unreachable),
              "代理 http://10.0.0.7:3128 连续 3 次无法连接，本次运行不再使用");
    EXPECT_EQ(leftOutNotice(proxy, 1, http::ProxyList::Fault::BrokeOff),
              "代理 http://10.0.0.7:3128 连续 3 次中途断开，本次运行不再使用");
    EXPECT_EQ(leftOutNotice(proxy, 0, http::ProxyList::Fault::BrokeOff),
              "代理 http://10.0.0.7:3128 连续 3 次中途断开，本次运行不再使用；已没有可用的代理，其余请求都将失败");
}

}  // namespace
}  // namespace mervosk::submission
