// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/proxy/ProxyProcess.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using history::HistoryReader;
using history::HistoryRow;
using history::RecordedRun;
using testsupport::outputLines;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::ToolResult;

// Used as the default reply, so every path outside the three /ok ones fails.
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// A store on one loopback server: "/ok…" answers 200, "/bad…" 404.
class SubmitHistoryTest : public SubmitToolFixture {
protected:
    // Each test starts with five templates: two that answer 200 with a page linking to d.com
    // (/ok1, /ok2) and three that get the 404 (/bad1, /bad2, /bad3). /ok3 answers but is not in
    // this store.
    void SetUp() override {
        server.setDefaultReply(Script::reply(kNotFound));
        for (const char* ok : {"/ok1", "/ok2", "/ok3"}) {
            server.setReplyFor(ok, Script::ok("<a href=\"http://d.com/\">d</a>"));
        }
        useStore({"/ok1", "/bad1", "/ok2", "/bad2", "/bad3"});
    }
    // Rewrites the whole store, so a test can swap templates between runs. Ids follow the order of
    // `targets`, starting at 1.
    void useStore(const std::vector<std::string>& targets) {
        std::vector<std::optional<std::string>> templates;
        for (const std::string& target : targets) {
            templates.push_back(server.url(target));
        }
        writeTemplateDb(db(), templates);
    }
    // Each call opens the history file anew, so it sees what the tool has written up to that
    // moment.
    std::vector<RecordedRun> runs() const { return HistoryReader(historyFile()).runs(); }
    std::vector<HistoryRow> rows(std::int64_t run) const { return HistoryReader(historyFile()).rows(run); }
    // Matches the request line "GET <target> ", whose trailing space keeps "/bad1" from also
    // counting "GET /bad1?d=e.org".
    std::size_t requestsFor(const std::string& target) const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.bytes.starts_with("GET " + target + " ") ? 1 : 0;
        }
        return count;
    }

    ScriptedServer server;
};

TEST_F(SubmitHistoryTest, ARunKeepsEveryRowAndPrintsExactlyWhatItPrintsWithoutTheHistory) {
    // The run without history gives the baseline output and must not create the history's folder
    // at all.
    const ToolResult plain = submit({"--no-history", "--check-links", "d.com"});
    EXPECT_FALSE(std::filesystem::exists(historyFile().parent_path())) << "--no-history made the history's folder";
    const ToolResult recorded = submit({"--check-links", "d.com"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_EQ(recorded.out, plain.out);
    EXPECT_EQ(recorded.err, plain.err);

    const std::vector<RecordedRun> kept = runs();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].finished);
    EXPECT_EQ(kept[0].run.frontEnd, history::FrontEnd::Console);
    EXPECT_EQ(kept[0].run.domain, "d.com");
    EXPECT_EQ(kept[0].run.store, db());
    EXPECT_TRUE(kept[0].run.checkLinks);
    // Two successes, /ok1 and /ok2. Both of their pages carry the link to d.com, so with
    // --check-links the link count is 2 as well.
    EXPECT_EQ(kept[0].successes, 2);
    EXPECT_EQ(kept[0].links, 2);
    const std::vector<std::string> lines = outputLines(recorded.out);
    const std::vector<HistoryRow> keptRows = rows(kept[0].id);
    ASSERT_EQ(keptRows.size(), lines.size());
    // Each kept row, joined with tabs as the tool prints it (an empty link verdict as an empty
    // field), must equal the printed line at the same position. This holds the history to print
    // order.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const HistoryRow& row = keptRows[i];
        EXPECT_EQ(std::to_string(row.sequence) + "\t" + row.url + "\t" + row.status + "\t" + row.reason + "\t" +
                      row.linkVerdict.value_or("") + "\t",
                  lines[i]);
    }
}

TEST_F(SubmitHistoryTest, ADomainIsKeptAsTyped) {
    // "--" ends the options, so " -D.com ", with its dash and spaces, is taken as the domain; the
    // history must keep it untrimmed and in its case.
    ASSERT_EQ(submit({"--", " -D.com "}).exitCode, 0);
    EXPECT_EQ(runs().at(0).run.domain, " -D.com ");
}

// Rows are written while the run goes on: a killed tool leaves those reported well before, the run unfinished.
TEST_F(SubmitHistoryTest, AKilledRunKeepsTheRowsReportedBeforeAndStaysUnfinished) {
    server.setReplyFor("/stall", Script::silence());
    useStore({"/ok1", "/bad1", "/ok2", "/stall", "/ok3"});
    const ToolResult result = runSubmit({"--db", db().string(), "d.com"}, [&](pid_t pid) {
        // Four requests in means three templates have answered and one hangs. The second of sleep
        // lets their rows reach the history before the kill.
        ASSERT_TRUE(server.waitForRequests(4));
        std::this_thread::sleep_for(1000ms);
        kill(pid, SIGKILL);
    });
    EXPECT_EQ(result.signal, SIGKILL);
    ASSERT_EQ(outputLines(result.out).size(), 3u);
    const std::vector<RecordedRun> kept = runs();
    ASSERT_EQ(kept.size(), 1u);
    // An unfinished run, with the rows it had already written.
    EXPECT_TRUE(kept[0].unfinished());
    EXPECT_EQ(kept[0].rows, 3);
    EXPECT_EQ(rows(kept[0].id).size(), 3u);
}

TEST_F(SubmitHistoryTest, CtrlCEndsTheRunAtOnceWithItsRowsKeptAndTheRunStopped) {
    server.setReplyFor("/stall", Script::silence());
    useStore({"/ok1", "/bad1", "/stall", "/ok2"});
    std::chrono::steady_clock::time_point signalled;
    // With two jobs all four templates are asked, yet only the two rows ahead of /stall are
    // printed; /ok2's row is not out when the signal lands.
    const ToolResult result = runSubmit({"--db", db().string(), "--jobs", "2", "d.com"}, [&](pid_t pid) {
        ASSERT_TRUE(server.waitForRequests(4));
        std::this_thread::sleep_for(100ms);  // the other job's rows are out
        signalled = std::chrono::steady_clock::now();
        kill(pid, SIGINT);
    });
    // The tool must be gone within a second of SIGINT, even with the /stall request still hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
    EXPECT_EQ(result.signal, SIGINT);
    EXPECT_EQ(outputLines(result.out).size(), 2u);
    const std::vector<RecordedRun> kept = runs();
    ASSERT_EQ(kept.size(), 1u);
    // Ctrl-C marks the run as stopped, which a SIGKILL cannot do.
    EXPECT_TRUE(kept[0].stopped);
    EXPECT_EQ(rows(kept[0].id).size(), 2u);
}

TEST_F(SubmitHistoryTest, ADamagedHistoryIsMovedAsideOnceAndTheRunGoesOn) {
    const ToolResult plain = submit({"--no-history", "d.com"});
    std::filesystem::create_directories(historyFile().parent_path());
    // 4096 bytes of 'x' are not a SQLite database.
    testsupport::writeFileBytes(historyFile(), std::string(4096, 'x'));
    const ToolResult result = submit({"d.com"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, plain.out);
    std::vector<std::string> warnings;
    for (const std::string& line : outputLines(result.err)) {
        if (line.starts_with("mervosk-submit: ")) {
            warnings.push_back(line);
        }
    }
    // Exactly one warning, and it names the file the damaged history was moved to.
    ASSERT_EQ(warnings.size(), 1u) << result.err;
    EXPECT_NE(warnings[0].find("history.sqlite.damaged-"), std::string::npos) << warnings[0];
    std::size_t movedAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(historyFile().parent_path())) {
        movedAside += entry.path().filename().string().starts_with("history.sqlite.damaged-") ? 1 : 0;
    }
    // Exactly one moved-aside file, so the damaged history is moved a single time.
    EXPECT_EQ(movedAside, 1u);
    EXPECT_EQ(runs().size(), 1u);  // in a new file
}

TEST_F(SubmitHistoryTest, AHistoryThatCannotBeMadeCostsTheHistoryNotTheRun) {
    const ToolResult plain = submit({"--no-history", "d.com"});
    // Its folder would have to be made inside a file.
    testsupport::writeFileBytes(m_data.path() / "Mervosk", "not a folder");
    const ToolResult result = submit({"d.com"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, plain.out);
    // find equal to rfind means the prefix occurs at most once; the next check makes it exactly
    // once.
    EXPECT_EQ(result.err.find("mervosk-submit: "), result.err.rfind("mervosk-submit: ")) << result.err;
    EXPECT_NE(result.err.find("mervosk-submit: "), std::string::npos) << result.err;
}

// The retry takes the domain, the store and the settings of the run it repeats; what the command line gives wins.
TEST_F(SubmitHistoryTest, ARetrySubmitsExactlyTheFailedTemplatesAndShowsTheOneGone) {
    // Run 1 records d.com, this store, --check-links and a timeout of 2000.
    ASSERT_EQ(submit({"--check-links", "--timeout", "2000", "d.com"}).exitCode, 0);
    // The store is made again meanwhile: new ids, one failed template gone, one new.
    useStore({"/new", "/ok1", "/bad3", "/bad1", "/ok2", "/ok3"});
    // The retry gives neither a domain nor --db, so both come from run 1; its --timeout 3000
    // replaces the recorded 2000.
    const ToolResult retry = runSubmit({"--retry", "1", "--timeout", "3000"});
    ASSERT_EQ(retry.exitCode, 0) << retry.err;
    // The failed templates are listed in run 1's order (bad1, bad2, bad3), not in the new store's
    // order. /bad2 is reported as failed with the reason that it is gone from the store, without a
    // request.
    EXPECT_EQ(outputLines(retry.out), (std::vector<std::string>{
                                          "1\t" + server.url("/bad1") + "\t失败\tHTTP 404\t\t",
                                          "2\t" + server.url("/bad2") + "\t失败\t模板已不在模板库中\t\t",
                                          "3\t" + server.url("/bad3") + "\t失败\tHTTP 404\t\t",
                                      }));
    // /bad1 is asked twice (run 1 and the retry) and /bad2 only in run 1. /new is never asked,
    // since only the failed templates are retried.
    EXPECT_EQ(requestsFor("/bad1"), 2u);
    EXPECT_EQ(requestsFor("/bad2"), 1u);
    EXPECT_EQ(requestsFor("/new"), 0u);
    // runs() lists the newest run first, so kept[0] is the retry: timeout 3000 and its 3 rows.
    const std::vector<RecordedRun> kept = runs();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].run.domain, "d.com");
    EXPECT_EQ(kept[0].run.store, db());
    EXPECT_TRUE(kept[0].run.checkLinks);
    EXPECT_EQ(kept[0].run.timeoutMs, 3000);
    EXPECT_EQ(kept[0].rows, 3);
    // A domain given anew goes into the addresses.
    useStore({"/bad1?d=@#$@#$"});
    // Run 3 (after run 1 and the retry, run 2) fails its only template.
    ASSERT_EQ(submit({"d.com"}).exitCode, 0);
    const ToolResult other = runSubmit({"--retry", "3", "e.org"});
    // The retry's e.org goes into the placeholder in place of run 3's d.com.
    EXPECT_EQ(other.out, "1\t" + server.url("/bad1?d=e.org") + "\t失败\tHTTP 404\n");
}

// A dead proxy is the user's trouble, not the templates': after three runs through it, prune keeps every one.
TEST_F(SubmitHistoryTest, RunsThroughADeadProxyNeverPruneTheStore) {
    // A free loopback port has no listener, so every connection through this proxy is refused.
    const std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    for (int run = 0; run < 3; ++run) {
        const ToolResult result = submit({"--proxy", dead, "d.com"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.find("成功"), std::string::npos) << result.out;
    }
    // Runs the templates tool's prune on this test's history file, with the store's path last.
    const auto prune = [&](const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"prune", "--history", historyFile().string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(db().string());
        return testsupport::runTool(MERVOSK_TEMPLATES_PATH, arguments, m_dir.path());
    };
    const ToolResult dryRun = prune({"--dry-run"});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_EQ(dryRun.out, "");
    // Three refusals leave the proxy out; the rest of each run fails as every proxy left out.
    EXPECT_NE(dryRun.err.find("不计入 15 行历史记录（不是模板本身的问题）：经代理失败 9 行，运行设置出错 6 行"),
              std::string::npos)
        << dryRun.err;
    // The 15 excluded rows are 3 runs × 5 templates: 3 proxy failures and 2 setting errors per run
    // give 9 and 6. With every row excluded, no template reaches 3 counted runs, so 0 are deleted
    // and all 5 are kept.
    const ToolResult result = prune({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("删除 0 条（最近 3 次运行都失败）；保留 5 条，其中 5 条运行不足 3 次"), std::string::npos)
        << result.err;
}

// One way a retry is given proxies, and the notice expected on stderr for it.
struct RetryProxyCase {
    const char* name;
    std::string option;  ///< "--proxy", "--proxy-file" or empty
    const char* notice;  ///< what stderr says
};

// Lets gtest print a case by its name in test output.
void PrintTo(const RetryProxyCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitRetryProxyTest : public SubmitHistoryTest, public testing::WithParamInterface<RetryProxyCase> {};

// The history keeps no proxy: a run made through one is retried through those of the retry's own command line.
TEST_P(SubmitRetryProxyTest, ARetryTakesTheProxiesOfItsOwnCommandLineAndSaysSo) {
    const RetryProxyCase& c = GetParam();
    // An HTTP-kind fake proxy set up with the server's port; its asks() count shows whether a run
    // went through it.
    testsupport::FakeProxy proxy(testsupport::FakeProxy::Kind::Http, server.port());
    const ToolResult first = submit({"--proxy", proxy.url(), "d.com"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::size_t failed = 0;
    for (const std::string& line : outputLines(first.out)) {
        failed += line.find("\t失败\t") != std::string::npos ? 1 : 0;
    }
    // The retry must print exactly one line per failed row of run 1.
    ASSERT_GT(failed, 0u);
    // Taken before the retry, so any later growth comes from the retry alone.
    const std::size_t asked = proxy.asks().size();
    ASSERT_GT(asked, 0u);
    std::vector<std::string> args{"--retry", "1"};
    if (c.option == "--proxy") {
        args.insert(args.end(), {"--proxy", proxy.url()});
    } else if (c.option == "--proxy-file") {
        const auto file = m_dir.path() / "proxies.txt";
        // The file opens with a comment line; the notice still counts 1 proxy, so that line is not
        // taken as one.
        std::ofstream(file) << "# rented\n" << proxy.url() << "\n";
        args.insert(args.end(), {"--proxy-file", file.string()});
    }
    const ToolResult retry = runSubmit(args);
    ASSERT_EQ(retry.exitCode, 0) << retry.err;
    EXPECT_EQ(outputLines(retry.out).size(), failed);
    EXPECT_NE(retry.err.find(c.notice), std::string::npos) << retry.err;
    // The proxy is used again exactly when the retry's command line names one; with no option the
    // retry connects directly.
    EXPECT_EQ(proxy.asks().size() > asked, !c.option.empty()) << proxy.asks().size();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitRetryProxyTest,
    testing::Values(
        RetryProxyCase{"NoneGivenGoesDirect", "",
                       "代理不记入历史记录：本次重新提交不经过代理，直接连接各网站；要经过代理，请加 --proxy 或 "
                       "--proxy-file\n"},
        RetryProxyCase{"ProxyOption", "--proxy", "代理不记入历史记录：本次重新提交经过命令行给出的 1 个代理\n"},
        RetryProxyCase{"ProxyFile", "--proxy-file", "代理不记入历史记录：本次重新提交经过命令行给出的 1 个代理\n"}),
    [](const testing::TestParamInfo<RetryProxyCase>& p) { return std::string(p.param.name); });

// A command line the tool must refuse, with the exit code and a piece of stderr to expect.
struct RetryRefusal {
    const char* name;
    std::vector<std::string> args;
    bool damagedHistory;
    int exitCode;
    const char* err;  ///< a part of stderr
};

void PrintTo(const RetryRefusal& c, std::ostream* os) {
    *os << c.name;
}

class SubmitRetryRefusalTest : public SubmitHistoryTest, public testing::WithParamInterface<RetryRefusal> {};

TEST_P(SubmitRetryRefusalTest, SendsNothing) {
    useStore({"/ok1", "/ok2"});
    // Run 1 on two templates that both answer 200, so it has no failures.
    ASSERT_EQ(submit({"d.com"}).exitCode, 0);
    const std::size_t before = server.requests().size();
    if (GetParam().damagedHistory) {
        // Damages the history only after run 1 is recorded in it.
        testsupport::writeFileBytes(historyFile(), std::string(4096, 'x'));
    }
    // Whatever the case, nothing goes to stdout and no request is sent.
    const ToolResult result = runSubmit(GetParam().args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
    EXPECT_EQ(server.requests().size(), before);
}

// Every case exits 2 except the run without failures, which exits 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitRetryRefusalTest,
    testing::Values(
        RetryRefusal{"UnknownRun", {"--retry", "7"}, false, 2, "历史记录中没有运行 7"},
        RetryRefusal{"RunWithoutFailures", {"--retry", "1"}, false, 0, "运行 1 没有失败的模板"},
        RetryRefusal{"UnreadableHistory", {"--retry", "1"}, true, 2, "history.sqlite"},
        RetryRefusal{"RetryWithShuffle", {"--retry", "1", "--shuffle"}, false, 2, "不能与 --shuffle 一起使用"},
        RetryRefusal{"SeedWithoutShuffle", {"--seed", "4", "d.com"}, false, 2, "--seed 只与 --shuffle 一起使用"},
        RetryRefusal{"RunNotANumber", {"--retry", "last"}, false, 2, "--retry 需要一个运行编号"}),
    [](const testing::TestParamInfo<RetryRefusal>& p) { return std::string(p.param.name); });

// 12 templates on the same path that differ only in their query, all answered 200.
TEST_F(SubmitHistoryTest, ASeededShuffleRepeatsItsOrderAndTheHistoryKeepsEverySeed) {
    std::vector<std::string> targets;
    for (int i = 0; i < 12; ++i) {
        targets.push_back("/ok1?n=" + std::to_string(i));
    }
    useStore(targets);
    // The baseline order, unrecorded, so runs() later holds only the shuffled runs.
    const ToolResult inOrder = submit({"--no-history", "d.com"});
    const ToolResult once = submit({"--shuffle", "--seed", "42", "d.com"});
    // "--seed=42" must act the same as "--seed 42".
    const ToolResult again = submit({"--shuffle", "--seed=42", "d.com"});
    EXPECT_EQ(once.out, again.out);
    EXPECT_NE(once.out, inOrder.out);
    std::vector<std::string> sorted = outputLines(once.out);
    std::vector<std::string> expected = outputLines(inOrder.out);
    ASSERT_EQ(sorted.size(), expected.size());
    // Sequence numbers follow print order 1 to 12 even when shuffled. Cutting them off at the
    // first tab leaves the rest of each line, and once sorted the two runs hold the same rows.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_TRUE(sorted[i].starts_with(std::to_string(i + 1) + "\t")) << "numbered in run order: " << sorted[i];
        sorted[i] = sorted[i].substr(sorted[i].find('\t'));
        expected[i] = expected[i].substr(expected[i].find('\t'));
    }
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // A fresh order's seed, from the history, repeats it.
    const ToolResult fresh = submit({"--shuffle", "d.com"});
    // Newest first: at(0) is this fresh run and at(1) the second seed-42 run.
    const RecordedRun kept = runs().at(0);
    EXPECT_TRUE(kept.run.shuffle);
    ASSERT_TRUE(kept.run.seed.has_value());
    EXPECT_EQ(runs().at(1).run.seed, std::optional<std::uint64_t>(42));
    // Running again with the recorded seed must give the same output as the fresh run.
    EXPECT_EQ(submit({"--shuffle", "--seed", std::to_string(*kept.run.seed), "d.com"}).out, fresh.out);
}

}  // namespace
}  // namespace mervosk::submission
