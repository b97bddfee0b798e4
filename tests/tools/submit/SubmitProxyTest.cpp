// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/support/proxy/ProxyProcess.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using testsupport::ProxyProcess;
using testsupport::Script;
using testsupport::ToolResult;

const char* const kNotice = "  全部外链已发布完成    \n";

class SubmitProxyTest : public SubmitToolFixture {
protected:
    void SetUp() override {
        server.setReplyFor("/missing?d=d.com", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        writeTemplateDb(db(), {server.url("/a?d=@#$@#$"), server.url("/missing?d=@#$@#$"), server.url("/b?d=@#$@#$")});
    }
    std::string proxyFile(const std::string& text) const {
        const std::filesystem::path file = m_dir.path() / "proxies.txt";
        std::ofstream(file) << text;
        return file.string();
    }

    testsupport::ScriptedServer server;
};

TEST_F(SubmitProxyTest, RunsThroughEachKindOfProxyGiveTheRowsOfADirectRun) {
    const ToolResult direct = submit({"--no-history", "d.com"});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    for (const ProxyProcess::Program program : {ProxyProcess::Program::Tinyproxy, ProxyProcess::Program::Microsocks}) {
        if (const auto why = ProxyProcess::missing(program)) {
            GTEST_SKIP() << *why;
        }
        const ProxyProcess proxy(program);
        const ToolResult through = submit({"--no-history", "--proxy", proxy.url(), "d.com"});
        EXPECT_EQ(through.exitCode, 0) << through.err;
        EXPECT_EQ(through.out, direct.out) << proxy.url() << "\n" << proxy.log();
        EXPECT_EQ(through.err, kNotice);
    }
}

TEST_F(SubmitProxyTest, ADeadProxyInAFileIsLeftOutOnceAndTheRowsStayTheSame) {
    if (const auto why = ProxyProcess::missing(ProxyProcess::Program::Microsocks)) {
        GTEST_SKIP() << *why;
    }
    const ProxyProcess proxy(ProxyProcess::Program::Microsocks);
    const std::string dead = "socks5://user:secret@127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    // Every answer closes its connection, so that each template takes the next proxy in turn.
    std::vector<std::optional<std::string>> templates;
    for (int i = 0; i < 8; ++i) {
        const std::string target = "/t" + std::to_string(i);
        server.setReplyFor(
            target, Script().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok").close());
        templates.push_back(server.url(target));
    }
    writeTemplateDb(db(), templates);
    const ToolResult direct = submit({"--no-history", "d.com"});
    const ToolResult result =
        submit({"--no-history", "--proxy-file", proxyFile("# rented\n\n" + dead + "\n" + proxy.url() + "\n"), "d.com"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, direct.out);
    // Said once, when it is left out, and with its password nowhere.
    const std::string leftOut = "连续 3 次无法连接";
    const std::size_t said = result.err.find(leftOut);
    ASSERT_NE(said, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(leftOut, said + 1), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("secret"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("secret"), std::string::npos);
}

struct RefusedProxyCase {
    const char* name;
    std::vector<std::string> options;  ///< before the domain; "FILE" stands for a file holding `file`
    std::string file;
    std::string said;  ///< part of the message
};

void PrintTo(const RefusedProxyCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedProxyTest : public SubmitProxyTest, public testing::WithParamInterface<RefusedProxyCase> {};

TEST_P(RefusedProxyTest, IsRefusedBeforeAnyRequestWithItsPlace) {
    std::vector<std::string> options = GetParam().options;
    for (std::string& option : options) {
        if (option == "FILE") {
            option = proxyFile(GetParam().file);
        }
    }
    options.push_back("d.com");
    const ToolResult result = submit(options);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().said), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("hunter2"), std::string::npos) << "a password must not be shown: " << result.err;
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedProxyTest,
    testing::Values(RefusedProxyCase{"SecondOption",
                                     {"--proxy", "http://127.0.0.1:8080", "--proxy", "ftp://u:hunter2@h:1"},
                                     "",
                                     "第 2 个 --proxy"},
                    RefusedProxyCase{"NoPort", {"--proxy=socks5://u:hunter2@127.0.0.1"}, "", "第 1 个 --proxy"},
                    RefusedProxyCase{"LineOfAFile",
                                     {"--proxy-file", "FILE"},
                                     "# list\nhttp://127.0.0.1:3128\nsocks5://u:hunter2@\n",
                                     "第 3 行"},
                    RefusedProxyCase{"MissingFile", {"--proxy-file", "/nonexistent/proxies.txt"}, "", "无法读取"}),
    [](const testing::TestParamInfo<RefusedProxyCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::submission
