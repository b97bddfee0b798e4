// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::tools {
namespace {

using namespace std::chrono_literals;
using testsupport::outputLines;
using testsupport::Script;
using testsupport::tabFields;
using testsupport::ToolResult;

// Takes mervosk-submit's --recheck through the outcomes a page can have: still linked, link
// removed, page gone, no answer, and runs that cannot reach the site or are stopped partway. SetUp
// writes a template database of four pages and runs one checking run with a single job. It then
// asserts that the ledger holds all four pages. Each test then re-scripts replies with answer()
// and rechecks. ledger() reads the ledger back through `links --json`, keyed by page path, and
// runs() reads the history file directly, newest run first. Both tools get the same XDG_DATA_HOME
// and TZ=UTC, so they share one history and their timestamps compare as strings.
const std::string kLinked = "<p><a href=\"http://d.com/\">d</a></p>";
const std::string kGone = "<p>nothing here</p>";
// Page paths are one letter long, because ledger() keys entries by the first two characters of the
// path.
const std::vector<std::string> kPages{"/a", "/b", "/c", "/d"};

// Four pages of d.com, each linked by a first checking run (one job: they are requested in order), then
// rechecked against a loopback server, with a history of the test's own.
class RecheckToolTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::optional<std::string>> templates;
        for (const std::string& page : kPages) {
            server.setReplyFor(target(page), Script::ok(kLinked));
            // The template carries the marker; the tool requests target(page), with d.com in the
            // marker's place.
            templates.push_back(server.url(page + "?site=@#$@#$"));
        }
        submission::writeTemplateDb(m_db, templates);
        // --jobs 1 sends the four requests one after another in kPages order. The stopped-recheck
        // test counts requests on that basis.
        const ToolResult first = submit({"--db", m_db.string(), "--check-links", "--jobs", "1", "d.com"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_EQ(ledger().size(), 4u);
    }

    static std::string target(const std::string& page) { return page + "?site=d.com"; }
    // Replaces the page's reply for all later requests, including those of the later runs in the
    // same test.
    void answer(const std::string& page, Script script) { server.setReplyFor(target(page), std::move(script)); }

    // whileRunning receives the child's pid while the tool is still running. Tests use it to send
    // signals or to start a second tool at the same time.
    ToolResult submit(const std::vector<std::string>& args, const std::function<void(pid_t)>& whileRunning = {}) const {
        return testsupport::runTool(MERVOSK_SUBMIT_PATH, args, m_dir.path(), whileRunning,
                                    {{"XDG_DATA_HOME", m_data.path().string()}, {"TZ", "UTC"}});
    }
    ToolResult history(const std::vector<std::string>& args) const {
        return testsupport::runTool(MERVOSK_HISTORY_EXE, args, m_dir.path(), {},
                                    {{"XDG_DATA_HOME", m_data.path().string()}, {"TZ", "UTC"}});
    }
    std::filesystem::path historyFile() const { return m_data / "Mervosk" / "history.sqlite"; }
    std::vector<history::RecordedRun> runs() const { return history::HistoryReader(historyFile()).runs(); }
    /// The ledger as `links --json` gives it, by the page's path.
    std::map<std::string, nlohmann::json> ledger() const {
        const ToolResult links = history({"links", "--json", "d.com"});
        // The function returns a value, so it uses EXPECT: gtest's ASSERT macros compile only in
        // functions that return void.
        EXPECT_EQ(links.exitCode, 0) << links.err;
        std::map<std::string, nlohmann::json> pages;
        for (const std::string& line : outputLines(links.out)) {
            const nlohmann::json entry = nlohmann::json::parse(line);
            const std::string url = entry.at("url");
            pages[url.substr(url.find('/', 7), 2)] = entry;
        }
        return pages;
    }
    /// The last line of a tool's stderr.
    static std::string lastLine(const ToolResult& result) {
        const std::vector<std::string> lines = outputLines(result.err);
        // Returns an empty string when stderr is empty, so back() is never called on an empty
        // vector.
        return lines.empty() ? std::string() : lines.back();
    }

    testsupport::ScriptedServer server;
    testsupport::TempFolder m_dir;
    testsupport::TempFolder m_data;
    std::filesystem::path m_db = m_dir / "db1.mdb";
};

TEST_F(RecheckToolTest, ADeadProxyChangesNothingAndExitsOne) {
    const std::size_t sent = server.requests().size();
    // Nothing listens on loopback port 1, so every request fails at the proxy before any of them
    // reaches the site.
    const ToolResult recheck = submit({"--recheck", "d.com", "--proxy", "http://127.0.0.1:1"});
    EXPECT_EQ(recheck.exitCode, 1) << recheck.err;
    EXPECT_EQ(server.requests().size(), sent) << "nothing reached the site";
    // Each of the four pages is counted as 未能复查 (proxy or settings), and none as lost.
    EXPECT_NE(recheck.err.find("复查 4 条：仍在 0 条，新增 0 条，丢失 0 条，未能复查 4 条（代理或设置）\n"),
              std::string::npos)
        << recheck.err;
    EXPECT_NE(lastLine(recheck).find("复查未能完成"), std::string::npos) << recheck.err;
    for (const auto& [page, entry] : ledger()) {
        EXPECT_EQ(entry.at("state"), "新增") << page;
        EXPECT_EQ(entry.at("checked_count"), 1) << page;
        // runs().back() is the first checking run. Because the failed recheck leaves
        // last_checked_utc and checked_count unchanged, it does not count as a check.
        EXPECT_EQ(entry.at("last_checked_utc"), runs().back().startedUtc) << page;
        EXPECT_TRUE(entry.at("lost_reason").is_null());
    }
    // The next good recheck finds them where they were: linked, not come back.
    const ToolResult good = submit({"--recheck", "d.com"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // All four are counted as 仍在 and none as 新增, so the failed run did not make them look as if
    // they had come back.
    EXPECT_EQ(lastLine(good), "复查 4 条：仍在 4 条，新增 0 条，丢失 0 条");
}

TEST_F(RecheckToolTest, ATimeoutIsUnknownAPageGoneAndARemovedLinkAreLostWithTheirReasons) {
    // With a 300 ms timeout, the silent /a ends as 未知 rather than 丢失.
    answer("/a", Script::silence());
    answer("/b", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    answer("/c", Script::ok(kGone));
    const ToolResult recheck = submit({"--recheck", "d.com", "--timeout", "300"});
    EXPECT_EQ(recheck.exitCode, 3) << recheck.err;
    // /b (404) and /c (no link) are lost, so the exit code is 3.
    EXPECT_EQ(lastLine(recheck), "复查 4 条：仍在 1 条，新增 0 条，丢失 2 条，未知 1 条") << recheck.err;

    const std::vector<history::RecordedRun> kept = runs();
    // kept.back() is the first checking run and kept.front() is this recheck.
    const std::string first = kept.back().startedUtc;
    const std::string now = kept.front().startedUtc;
    std::map<std::string, nlohmann::json> pages = ledger();
    EXPECT_EQ(pages["/a"].at("state"), "未知");
    EXPECT_TRUE(pages["/a"].at("lost_reason").is_null());
    EXPECT_TRUE(pages["/a"].at("unknown_reason").is_string());
    EXPECT_NE(pages["/a"].at("unknown_reason").get<std::string>().find("timed out"), std::string::npos);
    EXPECT_EQ(pages["/a"].at("unreachable_since_utc"), now);
    // The unanswered check raises checked_count to 2 but leaves linked_count at 1.
    EXPECT_EQ(pages["/a"].at("linked_count"), 1);
    EXPECT_EQ(pages["/a"].at("checked_count"), 2);
    EXPECT_EQ(pages["/b"].at("state"), "丢失");
    EXPECT_EQ(pages["/b"].at("lost_reason"), "页面已删除");
    // unreachable_since_utc is set only for pages that gave no answer, as /a did.
    EXPECT_TRUE(pages["/b"].at("unreachable_since_utc").is_null()) << "a 404 is an answer";
    EXPECT_EQ(pages["/c"].at("state"), "丢失");
    EXPECT_EQ(pages["/c"].at("lost_reason"), "链接已删除");
    EXPECT_TRUE(pages["/c"].at("unknown_reason").is_null());
    EXPECT_EQ(pages["/c"].at("last_linked_utc"), first);
    EXPECT_EQ(pages["/d"].at("state"), "在");
    EXPECT_EQ(pages["/d"].at("last_linked_utc"), now);
    EXPECT_TRUE(pages["/d"].at("lost_reason").is_null());
    EXPECT_TRUE(pages["/d"].at("unknown_reason").is_null());

    // The table gives the reason after the counts, for 丢失 and 未知 only.
    const ToolResult table = history({"links", "d.com"});
    const std::vector<std::string> lines = outputLines(table.out);
    ASSERT_EQ(lines.size(), 4u) << table.out;
    // Rows for 丢失 and 未知 have a seventh field with the reason. Here they come in the order 未知,
    // then the two losses in page order, then 在.
    EXPECT_EQ(tabFields(lines[1]).size(), 7u);
    EXPECT_EQ(tabFields(lines[1])[0], "丢失");
    EXPECT_EQ(tabFields(lines[1])[6], "页面已删除");
    EXPECT_EQ(tabFields(lines[2])[6], "链接已删除");
    EXPECT_EQ(tabFields(lines[0])[0], "未知");
    EXPECT_EQ(tabFields(lines[3]).size(), 6u) << "a page in place has no reason";

    // Told once: the same losses are not told again.
    const ToolResult again = submit({"--recheck", "d.com", "--timeout", "300"});
    // The losses were already reported and an unknown page alone does not raise the exit code, so
    // it is 0.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(lastLine(again), "复查 4 条：仍在 1 条，新增 0 条，丢失 0 条，未知 1 条");
}

TEST_F(RecheckToolTest, LossesOfAStoppedOrKilledRecheckAreToldByTheNextCompleteOne) {
    for (const std::string& page : {"/a", "/b"}) {
        answer(page, Script::ok(kGone));
    }
    answer("/c", Script::silence());
    const std::size_t sent = server.requests().size();
    const ToolResult stopped = submit({"--recheck", "d.com"}, [&](pid_t pid) {
        // Three more requests means /a and /b have been answered with kGone and /c is hanging on
        // silence. The 200 ms pause leaves time for the two answers to be recorded before SIGINT.
        ASSERT_TRUE(server.waitForRequests(sent + 3));
        std::this_thread::sleep_for(200ms);
        kill(pid, SIGINT);
    });
    EXPECT_EQ(stopped.signal, SIGINT);
    // The interrupted run still prints a partial summary: two pages done, both lost, marked 未完成.
    EXPECT_NE(stopped.err.find("复查 2 条：仍在 0 条，新增 0 条，丢失 2 条（未完成）"), std::string::npos)
        << stopped.err;

    const ToolResult killed = submit({"--recheck", "d.com"}, [&](pid_t pid) {
        // Six requests past `sent` means this second run has also reached the silent /c. SIGKILL
        // lets it print nothing.
        ASSERT_TRUE(server.waitForRequests(sent + 6));
        std::this_thread::sleep_for(1000ms);  // its rows are written
        kill(pid, SIGKILL);
    });
    EXPECT_EQ(killed.signal, SIGKILL);
    // The rows written before the kill remain in the ledger.
    EXPECT_EQ(ledger()["/a"].at("state"), "丢失");

    answer("/c", Script::ok(kGone));
    const ToolResult complete = submit({"--recheck", "d.com"});
    EXPECT_EQ(complete.exitCode, 3) << complete.err;
    // Neither the partial summary nor the killed run counts as reporting. The complete run
    // therefore reports /a and /b together with /c, 丢失 3, and exits 3.
    EXPECT_EQ(lastLine(complete), "复查 4 条：仍在 1 条，新增 0 条，丢失 3 条") << "every loss since the last telling";
    const ToolResult next = submit({"--recheck", "d.com"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(lastLine(next), "复查 4 条：仍在 1 条，新增 0 条，丢失 0 条");
}

TEST_F(RecheckToolTest, LossesFoundByACheckingRunAreToldByTheNextRecheck) {
    answer("/b", Script::ok(kGone));
    // A checking run with --check-links finds /b without its link. Its exit code stays 0.
    ASSERT_EQ(submit({"--db", m_db.string(), "--check-links", "d.com"}).exitCode, 0);
    const ToolResult recheck = submit({"--recheck", "d.com"});
    EXPECT_EQ(recheck.exitCode, 3) << recheck.err;
    EXPECT_EQ(lastLine(recheck), "复查 4 条：仍在 3 条，新增 0 条，丢失 1 条");
}

TEST_F(RecheckToolTest, ASecondRecheckOfTheDomainWhileOneGoesIsRefused) {
    // /a waits 3 s before its reply, which keeps the first recheck running while the second one
    // starts.
    answer("/a", Script().pause(3000ms).send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLinked.size()) +
                                             "\r\n\r\n" + kLinked));
    const std::size_t sent = server.requests().size();
    // Declared outside the callback so the lambda can fill it in while the first tool runs.
    ToolResult second;
    const ToolResult first = submit({"--recheck", "d.com"}, [&](pid_t) {
        ASSERT_TRUE(server.waitForRequests(sent + 1));
        second = submit({"--recheck", "www.D.com"});
    });
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // After the first recheck finishes it is the newest run, and its id is the one the refusal
    // message named.
    const std::int64_t going = runs().front().id;
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_NE(second.err.find("复查 www.D.com 正在进行（运行 " + std::to_string(going) + "）"), std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(server.requests().size(), sent + 4) << "the second sent nothing";
    // The refused recheck adds no run to the history.
    EXPECT_EQ(runs().size(), 2u);
}

TEST_F(RecheckToolTest, ARetryOfARecheckRequestsItsRecordedAddressesWithoutAStore) {
    // /b answers 503 during the recheck, and the run still exits 0.
    answer("/b", Script::reply("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_EQ(submit({"--recheck", "d.com"}).exitCode, 0);
    const std::int64_t recheck = runs().front().id;
    std::filesystem::remove(m_db);
    answer("/b", Script::ok(kLinked));
    const std::size_t sent = server.requests().size();
    // The retry takes the recheck's run id. With the store deleted, it can only request addresses
    // recorded in the history.
    const ToolResult retry = submit({"--retry", std::to_string(recheck)});
    EXPECT_EQ(retry.exitCode, 0) << retry.err;
    EXPECT_EQ(retry.err.find("找不到数据库文件"), std::string::npos) << retry.err;
    const std::vector<std::string> rows = outputLines(retry.out);
    ASSERT_EQ(rows.size(), 1u) << retry.out;
    EXPECT_EQ(tabFields(rows[0])[1], server.url(target("/b")));
    EXPECT_EQ(tabFields(rows[0])[4], "有链接");
    // Exactly one request is sent: only /b, the page that got the 503, is requested again.
    EXPECT_EQ(server.requests().size(), sent + 1);
    const history::RecordedRun kept = runs().front();
    EXPECT_EQ(kept.run.kind, history::RunKind::Retry);
    EXPECT_TRUE(kept.finished) << "a whole run, not a store's failure";
    EXPECT_EQ(ledger()["/b"].at("state"), "在");
}

}  // namespace
}  // namespace mervosk::tools
