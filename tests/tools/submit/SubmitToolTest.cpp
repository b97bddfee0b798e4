// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/db/fixture/FixtureDb.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::outputLines;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::ToolResult;

class SubmitToolTest : public SubmitToolFixture {
protected:
    ScriptedServer server;
};

const char* const kNotice = "  全部外链已发布完成    ";

TEST_F(SubmitToolTest, PrintsOneTabLinePerTemplateInRunOrder) {
    writeTemplateDb(db(), {server.url("/a?d=@#$@#$"), server.url("/b"), std::nullopt});
    server.addReply(Script::ok());
    server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    const ToolResult result = submit({"d.com"});
    EXPECT_EQ(result.exitCode, 0);
    const auto out = outputLines(result.out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "1\t" + server.url("/a?d=d.com") + "\t成功\t");
    EXPECT_EQ(out[1], "2\t" + server.url("/b") + "\t失败\tHTTP 404");
    EXPECT_EQ(out[2].rfind("3\t\t失败\t", 0), 0u) << out[2];
    EXPECT_NE(out[2].find("Null"), std::string::npos) << out[2];
    // stderr is no terminal here: no progress, only the notice.
    EXPECT_EQ(result.err, std::string(kNotice) + "\n");
}

TEST_F(SubmitToolTest, JsonLinesCarryTheFourFields) {
    writeTemplateDb(db(), {server.url("/q?d=@#$@#$")});
    const ToolResult result = runSubmit({"--json", "--db", db().string(), "a\"b\\中"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "{\"seq\": 1, \"url\": \"" + server.url("/q?d=a\\\"b\\\\中") +
                              "\", \"status\": \"成功\", \"detail\": \"\"}\n");
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* errContains;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitToolRefusalTest : public SubmitToolTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SubmitToolRefusalTest, RefusesWithoutSending) {
    writeTemplateDb(db(), {server.url("/a")});
    std::vector<std::string> args = GetParam().args;
    for (auto& arg : args) {
        if (arg == "DB") {
            arg = db().string();
        }
    }
    const ToolResult result = runSubmit(args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_NE(result.err.find(GetParam().errContains), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(server.connectionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitToolRefusalTest,
    testing::Values(RefusalCase{"EmptyDomain", {"--db", "DB", ""}, 2, "请输入要提交的域名."},
                    RefusalCase{"NoDomain", {"--db", "DB"}, 2, "DOMAIN"},
                    RefusalCase{"UnknownOption", {"--db", "DB", "--fast", "d"}, 2, "--fast"},
                    RefusalCase{"ZeroTimeout", {"--db", "DB", "--timeout", "0", "d"}, 2, "--timeout"},
                    RefusalCase{"TimeoutNotANumber", {"--db", "DB", "--timeout", "5s", "d"}, 2, "--timeout"},
                    RefusalCase{"JobsOverTheCap", {"--db", "DB", "--jobs", "513", "d"}, 2, "--jobs"},
                    RefusalCase{
                        "RedirectsNotANumber", {"--db", "DB", "--max-redirects", "x", "d"}, 2, "--max-redirects"},
                    RefusalCase{"MissingStore", {"--db", "/nonexistent/db1.mdb", "d"}, 1, "/nonexistent/db1.mdb"}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST_F(SubmitToolTest, StoreWithoutTheTableExitsOne) {
    std::ofstream(db(), std::ios::binary) << "not a database at all";
    const ToolResult result = submit({"d"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(db().string()), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(kNotice), std::string::npos);
}

TEST_F(SubmitToolTest, WarnsWhenTheStoreHoldsFewerRowsThanItsTableRecords) {
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Access, db(),
                                {testsupport::templateTable({{1, server.url("/a")}, {2, server.url("/b")}})});
    testsupport::setRecordedRowCount(db(), 4);
    const ToolResult result = submit({"d"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(outputLines(result.out).size(), 2u);
    EXPECT_EQ(outputLines(result.err).front().rfind("警告：", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("记载有 4 行，实际读出 2 行"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(db().string()), std::string::npos) << result.err;
}

TEST_F(SubmitToolTest, HelpExplainsAndExitsZero) {
    const ToolResult result = runSubmit({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* word : {"--db", "--json", "DOMAIN", "成功", "失败", "退出码"}) {
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
    }
}

TEST_F(SubmitToolTest, DefaultStoreLiesBesideTheExecutableNotInTheWorkingFolder) {
    const auto home = m_dir.path() / "工具 folder";
    std::filesystem::create_directories(home);
    const auto tool = home / "mervosk-submit";
    std::filesystem::copy_file(MERVOSK_SUBMIT_PATH, tool);
    writeTemplateDb(home / "db1.mdb", {server.url("/beside")});
    writeTemplateDb(db(), {server.url("/working-folder")});
    const ToolResult result = runSubmit({"d"}, {}, tool);  // the working folder holds another db1.mdb
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(outputLines(result.out), (std::vector<std::string>{"1\t" + server.url("/beside") + "\t成功\t"}));
}

// The limit given on the command line is the one each wait keeps, on a silent server.
TEST_F(SubmitToolTest, TimeoutLimitsEachWait) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    writeTemplateDb(db(), {silent.url("/a")});
    const auto started = std::chrono::steady_clock::now();
    const ToolResult result = runSubmit({"--timeout", "300", "--db", db().string(), "d"});
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(outputLines(result.out), (std::vector<std::string>{"1\t" + silent.url("/a") + "\t失败\tread timed out"}));
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 3s);
}

// The row keeps the address formed from the template; its status is the last hop's.
TEST_F(SubmitToolTest, RedirectsAreFollowedOnlyWhenAsked) {
    server.setReplyFor("/a?d=d.com", Script::reply("HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n"));
    server.setReplyFor("/s", Script::reply("HTTP/1.1 301 Moved\r\nLocation: https://127.0.0.1:1/s\r\n"
                                           "Content-Length: 0\r\n\r\n"));
    writeTemplateDb(db(), {server.url("/a?d=@#$@#$"), server.url("/s")});
    const ToolResult plain = submit({"d.com"});
    EXPECT_EQ(outputLines(plain.out),
              (std::vector<std::string>{"1\t" + server.url("/a?d=d.com") + "\t失败\tredirect to /b",
                                        "2\t" + server.url("/s") + "\t失败\tredirect to https://127.0.0.1:1/s"}));
    const ToolResult followed = runSubmit({"--max-redirects", "2", "--db", db().string(), "d.com"});
    EXPECT_EQ(followed.exitCode, 0);
    EXPECT_EQ(
        outputLines(followed.out),
        (std::vector<std::string>{
            "1\t" + server.url("/a?d=d.com") + "\t成功\t",
            "2\t" + server.url("/s") + "\t失败\tredirect to https not allowed (redirects: https://127.0.0.1:1/s)"}));
}

TEST_F(SubmitToolTest, InterruptEndsARunAtOnce) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    writeTemplateDb(db(), {silent.url("/a"), silent.url("/b")});
    std::chrono::steady_clock::time_point signalled;
    const ToolResult result = runSubmit({"--db", db().string(), "d"}, [&](pid_t pid) {
        ASSERT_TRUE(silent.waitForRequests(1));
        signalled = std::chrono::steady_clock::now();
        kill(pid, SIGINT);
    });
    const auto afterSignal = std::chrono::steady_clock::now() - signalled;
    EXPECT_EQ(result.signal, SIGINT);
    EXPECT_LT(afterSignal, 1s);
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace mervosk::submission
