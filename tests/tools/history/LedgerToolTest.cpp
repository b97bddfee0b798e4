// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::tools {
namespace {

using testsupport::outputLines;
using testsupport::Script;
using testsupport::tabFields;
using testsupport::ToolResult;

// Runs the real mervosk-submit and mervosk-history executables as child processes against a
// scripted loopback HTTP server, and checks the link ledger they keep in a history database. Each
// test gets its own working folder and its own XDG_DATA_HOME, so the history file sits under
// m_data and is never shared between tests. A first run with --check-links builds the ledger from
// a template database. Later --recheck runs request only the addresses the ledger recorded, and
// the links and list commands of mervosk-history report what changed. Exit codes carry the
// outcome: 0 when nothing new is lost, 3 when a recheck reports a loss, and 2 when the command
// line or the domain is refused.
const std::string kLinked = "<p><a href=\"http://www.d.com/\">d</a></p>";
// kLinked holds an anchor to the domain and kGone holds none, so which body a page serves decides
// its verdict, 有链接 or 无.
const std::string kGone = "<p>nothing here</p>";

// mervosk-submit and mervosk-history on one history of the test's own, against one loopback server.
class LedgerToolTest : public testing::Test {
protected:
    void SetUp() override {
        // Any target not scripted below gets a bare 404; this is the reply the fourth template,
        // /gone, receives.
        server.setDefaultReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        server.setReplyFor("/a?site=www.D.com", Script::ok(kLinked));
        server.setReplyFor("/b?site=www.D.com", Script::ok(kLinked));
        server.setReplyFor("/c?site=www.D.com", Script::ok(kGone));
        // Four templates mean the first run requests four pages. /a and /b link, /c does not, and
        // /gone gets a 404, so only two rows reach the ledger, which is what `links` is expected
        // to list.
        submission::writeTemplateDb(m_db, {server.url("/a?site=@#$@#$"), server.url("/b?site=@#$@#$"),
                                           server.url("/c?site=@#$@#$"), server.url("/gone?site=@#$@#$")});
    }
    ToolResult history(const std::vector<std::string>& args) const { return runExe(MERVOSK_HISTORY_EXE, args); }
    ToolResult submit(const std::vector<std::string>& args) const { return runExe(MERVOSK_SUBMIT_PATH, args); }
    // Counts every request the server has seen since SetUp. Tests compare it before and after a
    // command to show that a refused command sent nothing.
    std::size_t requestCount() const { return server.requests().size(); }

    testsupport::ScriptedServer server;
    testsupport::TempFolder m_dir;
    // Passed as XDG_DATA_HOME, so both tools read and write the history at
    // m_data/Mervosk/history.sqlite.
    testsupport::TempFolder m_data;
    // This member must be declared after m_dir, because members are initialized in declaration
    // order and this path is built from m_dir.
    std::filesystem::path m_db = m_dir / "db1.mdb";

private:
    ToolResult runExe(const char* exe, const std::vector<std::string>& args) const {
        // TZ=UTC makes the timestamps the tools print comparable, as plain strings, with the
        // startedUtc values HistoryReader returns.
        return testsupport::runTool(exe, args, m_dir.path(), {},
                                    {{"XDG_DATA_HOME", m_data.path().string()}, {"TZ", "UTC"}});
    }
};

TEST_F(LedgerToolTest, LinksThenARecheckThatLosesALinkExitsThreeThenLinksShowIt) {
    const ToolResult first =
        submit({"--db", m_db.string(), "--check-links", "--jobs", "2", "--timeout", "3000", "www.D.com"});
    ASSERT_EQ(first.exitCode, 0) << first.err;

    const ToolResult before = history({"links", "d.com"});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const std::vector<std::string> linked = outputLines(before.out);
    ASSERT_EQ(linked.size(), 2u) << before.out;
    // Fields 3 and 4 are both compared with field 3 itself. Their timestamps cannot be known in
    // advance; after a single run only their equality can be checked. The last field is the linked
    // count over the checked count.
    EXPECT_EQ(tabFields(linked[0]),
              (std::vector<std::string>{"新增", server.url("/a?site=www.D.com"), "有链接", tabFields(linked[0])[3],
                                        tabFields(linked[0])[3], "1/1"}));
    EXPECT_EQ(tabFields(linked[1])[1], server.url("/b?site=www.D.com"));

    // One link goes, and the store goes too: a recheck needs none.
    server.setReplyFor("/b?site=www.D.com", Script::ok(kGone));
    // With the template database deleted, the recheck can only work from the addresses recorded in
    // the history.
    std::filesystem::remove(m_db);
    const ToolResult recheck = submit({"--recheck", "D.com"});
    // Exit code 3 because /b lost its link.
    EXPECT_EQ(recheck.exitCode, 3) << recheck.err;
    const std::vector<std::string> rows = outputLines(recheck.out);
    ASSERT_EQ(rows.size(), 2u) << recheck.out;
    EXPECT_EQ(tabFields(rows[0])[0], "1");
    EXPECT_EQ(tabFields(rows[0])[1], server.url("/a?site=www.D.com")) << "the recorded address, as it was requested";
    EXPECT_EQ(tabFields(rows[0])[4], "有链接");
    EXPECT_EQ(tabFields(rows[1])[0], "2");
    EXPECT_EQ(tabFields(rows[1])[4], "无");
    const std::string summary = "复查 2 条：仍在 1 条，新增 0 条，丢失 1 条\n";
    // This guard keeps the substr below from throwing out_of_range when stderr is shorter than the
    // summary.
    ASSERT_GE(recheck.err.size(), summary.size()) << recheck.err;
    EXPECT_EQ(recheck.err.substr(recheck.err.size() - summary.size()), summary) << recheck.err;

    // runs() lists the newest run first. runs[0] is the recheck and runs[1] is the first checking
    // run, which the JSON timestamps below rely on.
    const std::vector<history::RecordedRun> runs = history::HistoryReader(m_data / "Mervosk" / "history.sqlite").runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].run.kind, history::RunKind::Recheck);
    EXPECT_TRUE(runs[0].run.checkLinks);
    // Neither --jobs nor --timeout was passed to the recheck, so these values were carried over
    // from the earlier run.
    EXPECT_EQ(runs[0].run.jobs, 2) << "the settings of the latest checking run";
    EXPECT_EQ(runs[0].run.timeoutMs, 3000);
    EXPECT_EQ(runs[0].run.domain, "D.com");

    const ToolResult after = history({"links", "www.d.com"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::vector<std::string> now = outputLines(after.out);
    ASSERT_EQ(now.size(), 2u) << after.out;
    EXPECT_EQ(tabFields(now[0])[0], "在");
    EXPECT_EQ(tabFields(now[0])[5], "2/2");
    EXPECT_EQ(tabFields(now[1])[0], "丢失");
    EXPECT_EQ(tabFields(now[1])[2], "无");
    // "1/2" means the page was linked in one of its two checks.
    EXPECT_EQ(tabFields(now[1])[5], "1/2");
    EXPECT_EQ(tabFields(now[1])[3], tabFields(linked[1])[3]) << "first seen linked stays";

    // --state filters the rows, and --json prints one object per line.
    const ToolResult lost = history({"links", "--state", "丢失", "--json", "d.com"});
    ASSERT_EQ(lost.exitCode, 0) << lost.err;
    ASSERT_EQ(outputLines(lost.out).size(), 1u) << lost.out;
    const nlohmann::json entry = nlohmann::json::parse(outputLines(lost.out)[0]);
    EXPECT_EQ(entry.at("state"), "丢失");
    EXPECT_EQ(entry.at("url"), server.url("/b?site=www.D.com"));
    EXPECT_EQ(entry.at("verdict"), "无");
    EXPECT_EQ(entry.at("first_linked_utc"), runs[1].startedUtc);
    EXPECT_EQ(entry.at("last_checked_utc"), runs[0].startedUtc);
    EXPECT_EQ(entry.at("linked_count"), 1);
    EXPECT_EQ(entry.at("checked_count"), 2);

    // The first line of `list --json` is the newest run, here the recheck.
    const nlohmann::json listed = nlohmann::json::parse(outputLines(history({"list", "--json"}).out).at(0));
    EXPECT_EQ(listed.at("kind"), "recheck");
    EXPECT_EQ(listed.at("new_count"), 0);
    EXPECT_EQ(listed.at("lost_count"), 1);

    // Lost once is not lost again.
    const ToolResult again = submit({"--recheck", "d.com"});
    // /b still serves kGone, but its loss was already reported, so the lost count is 0 and the
    // exit code is 0.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("复查 2 条：仍在 1 条，新增 0 条，丢失 0 条"), std::string::npos) << again.err;
}

TEST_F(LedgerToolTest, ADomainWithoutALedgerIsToldAndNothingIsSent) {
    // A run without --check-links records no ledger for d.com.
    const ToolResult unchecked = submit({"--db", m_db.string(), "d.com"});
    ASSERT_EQ(unchecked.exitCode, 0) << unchecked.err;
    const std::size_t sent = requestCount();
    // d.com has an earlier run without a ledger and e.com has no run at all; both are refused the
    // same way.
    for (const char* domain : {"d.com", "e.com"}) {
        const ToolResult refused = submit({"--recheck", domain});
        EXPECT_EQ(refused.exitCode, 2) << domain;
        EXPECT_NE(refused.err.find(std::string("没有域名 ") + domain + " 的外链"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(requestCount(), sent);
    const ToolResult empty = history({"links", "d.com"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
}

// One refused command line: name becomes the test's name, and says is a fragment that must appear
// in stderr.
struct RefusedLine {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

class LedgerCommandLineTest : public LedgerToolTest, public testing::WithParamInterface<RefusedLine> {};

TEST_P(LedgerCommandLineTest, IsRefusedWithExitTwo) {
    const RefusedLine& line = GetParam();
    // Only `links` and `list` are commands of mervosk-history; every other argument list goes to
    // mervosk-submit.
    const bool isHistory = line.args.front() == "links" || line.args.front() == "list";
    const ToolResult result = isHistory ? history(line.args) : submit(line.args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(line.says), std::string::npos) << result.err;
    // SetUp sends no request, so any count above 0 would come from the refused command.
    EXPECT_EQ(requestCount(), 0u);
}

// The name field becomes each test's name, through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerCommandLineTest,
    testing::Values(RefusedLine{"LinksWithoutDomain", {"links"}, "links 需要一个参数"},
                    RefusedLine{"LinksWithAnUnknownState", {"links", "--state", "gone", "d.com"}, "--state 须为"},
                    RefusedLine{"StateOutsideLinks", {"list", "--state", "在"}, "--state 只用于 links"},
                    RefusedLine{"RecheckWithoutDomain", {"--recheck"}, "--recheck 需要一个参数"},
                    RefusedLine{"RecheckWithASecondDomain", {"--recheck", "d.com", "e.com"}, "不能再另给一个"},
                    RefusedLine{"RecheckWithRetry", {"--recheck", "d.com", "--retry", "1"}, "--retry"},
                    RefusedLine{"RecheckWithShuffle", {"--recheck", "d.com", "--shuffle"}, "--shuffle"}),
    [](const testing::TestParamInfo<RefusedLine>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::tools
