// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "tests/submission/LinkFixturePages.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::tools {
namespace {

using testsupport::outputLines;
using testsupport::ToolResult;

// mervosk-history and mervosk-submit with the history in a folder of the test's own, times shown in UTC.
class HistoryToolTest : public testing::Test {
protected:
    // Runs mervosk-history and mervosk-submit as child processes, with XDG_DATA_HOME set to the
    // test's own m_data folder and TZ set to UTC. This puts the history in historyFile() and
    // prints times as stored. Tests fill the history either straight through HistoryWriter with
    // writeRuns or by submitting against a ScriptedServer. They then compare the tools' output and
    // exit codes, and read the file back through HistoryReader. The exit codes seen are 0 for
    // success, 1 for a damaged history, and 2 for usage errors, unknown runs and refused deletes.
    std::filesystem::path historyFile() const { return m_data.path() / "Mervosk" / "history.sqlite"; }
    ToolResult run(const std::vector<std::string>& args) const { return runExe(MERVOSK_HISTORY_EXE, args); }
    ToolResult submit(const std::vector<std::string>& args) const { return runExe(MERVOSK_SUBMIT_PATH, args); }

    // Four runs written straight into the history: one of each end.
    void writeRuns() {
        history::HistoryWriter writer(historyFile());
        history::HistoryRun checked;
        checked.domain = "d.com";
        checked.store = "/srv/db1.mdb";
        checked.frontEnd = history::FrontEnd::Console;
        checked.checkLinks = true;
        checked.shuffle = true;
        // The largest 64-bit value, which the JSON listing must give in full, as a string.
        checked.seed = 18446744073709551615u;
        const auto a = writer.beginRun(checked);
        writer.addRow(a, row(1, "成功", "有链接"));
        writer.addRow(a, row(2, "失败", std::nullopt));
        writer.endRun(a, {.finished = true, .rows = 2, .successes = 1, .links = 1});
        writer.flush();
        history::HistoryRun window;
        // A tab inside the domain: list prints it as a backslash and "t", so the tab-separated
        // columns stay apart, while JSON keeps the raw tab.
        window.domain = "tab\there";
        window.store = "/home/u/db1.mdb";
        window.jobs = 4;
        const auto b = writer.beginRun(window);
        history::HistoryRunEnd stopped;
        stopped.stopped = true;
        writer.endRun(b, stopped);
        writer.flush();
        // Run 3 gets a row but no endRun, so it stays unfinished. Run 4 ends with a default
        // HistoryRunEnd, neither stopped nor finished, which list shows as an end of its own.
        const auto c = writer.beginRun(window);
        writer.addRow(c, row(1, "成功", std::nullopt));
        writer.flush();
        const auto d = writer.beginRun(window);
        writer.endRun(d, {});
        writer.flush();
    }
    // Success rows get an empty reason, other rows "HTTP 404". noindex is set only when a link
    // verdict is given, and is true only for sequence 1. So row(1, "成功", "有链接") has noindex true,
    // and row(2, "失败", nullopt) has no noindex.
    static history::HistoryRow row(int sequence, const char* status, std::optional<std::string> link) {
        history::HistoryRow kept;
        kept.sequence = sequence;
        kept.url = "http://127.0.0.1/" + std::to_string(sequence);
        kept.status = status;
        kept.reason = kept.status == "成功" ? "" : "HTTP 404";
        kept.noindex = link ? std::optional<bool>(sequence == 1) : std::nullopt;
        kept.linkVerdict = std::move(link);
        return kept;
    }
    // Reads the file afresh on each call. The order is newest first, so kept[0] is run 4 and
    // back() is run 1.
    std::vector<history::RecordedRun> runs() const { return history::HistoryReader(historyFile()).runs(); }

    // m_dir is the tools' working folder and holds the databases; m_data is the data home the
    // history goes under.
    testsupport::TempFolder m_dir;
    testsupport::TempFolder m_data;

private:
    ToolResult runExe(const char* exe, const std::vector<std::string>& args) const {
        return testsupport::runTool(exe, args, m_dir.path(), {},
                                    {{"XDG_DATA_HOME", m_data.path().string()}, {"TZ", "UTC"}});
    }
};

// Cuts a stored UTC time to what list prints under TZ=UTC: the first 10 characters, a space, then
// the 8 characters from index 11, dropping "T", the fraction and "Z".
std::string shownTime(const std::string& utc) {
    return utc.substr(0, 10) + " " + utc.substr(11, 8);
}

TEST_F(HistoryToolTest, ListShowsTheRunsNewestFirstWithTheirCountsAndEnds) {
    writeRuns();
    const std::vector<history::RecordedRun> kept = runs();
    ASSERT_EQ(kept.size(), 4u);
    const ToolResult result = run({"list"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The columns are id, start, domain, rows, successes, links, end, front end, then the two
    // counts the JSON names new_count and lost_count. Run 1's 2, 1, 1, 1, 0 match its JSON; the
    // other runs leave empty what the JSON has as null.
    EXPECT_EQ(outputLines(result.out),
              (std::vector<std::string>{
                  "4\t" + shownTime(kept[0].startedUtc) + "\ttab\\there\t0\t0\t\t模板库出错\t窗口\t\t",
                  "3\t" + shownTime(kept[1].startedUtc) + "\ttab\\there\t1\t1\t\t未完成\t窗口\t\t",
                  "2\t" + shownTime(kept[2].startedUtc) + "\ttab\\there\t0\t0\t\t已停止\t窗口\t\t",
                  "1\t" + shownTime(kept[3].startedUtc) + "\td.com\t2\t1\t1\t已完成\t控制台\t1\t0",
              }));
}

TEST_F(HistoryToolTest, ListJsonHasTheColumnsOfTheTableRuns) {
    writeRuns();
    const ToolResult result = run({"list", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = outputLines(result.out);
    ASSERT_EQ(lines.size(), 4u);
    // Lines come newest first, so the last line is run 1.
    const nlohmann::json checked = nlohmann::json::parse(lines[3]);
    // Fields writeRuns never sets keep the writer's defaults: https false, no redirects, one job
    // and a 5000 ms timeout.
    const nlohmann::json expected = {{"id", 1},
                                     {"started_utc", runs().back().startedUtc},
                                     {"ended_utc", *runs().back().endedUtc},
                                     {"domain", "d.com"},
                                     {"store", "/srv/db1.mdb"},
                                     {"front_end", "console"},
                                     {"https", false},
                                     {"max_redirects", 0},
                                     {"jobs", 1},
                                     {"timeout_ms", 5000},
                                     {"check_links", true},
                                     {"shuffle", true},
                                     {"seed", "18446744073709551615"},
                                     {"stopped", false},
                                     {"finished", true},
                                     {"row_count", 2},
                                     {"success_count", 1},
                                     {"link_count", 1},
                                     {"kind", "run"},
                                     {"new_count", 1},
                                     {"lost_count", 0}};
    EXPECT_EQ(checked, expected);
    // lines[1] is run 3, which was never ended and had neither link check nor shuffle.
    const nlohmann::json unfinished = nlohmann::json::parse(lines[1]);
    EXPECT_TRUE(unfinished["ended_utc"].is_null());
    EXPECT_TRUE(unfinished["link_count"].is_null());
    EXPECT_TRUE(unfinished["seed"].is_null());
    EXPECT_TRUE(unfinished["new_count"].is_null());
    EXPECT_TRUE(unfinished["lost_count"].is_null());
    EXPECT_EQ(unfinished["domain"], "tab\there");
    EXPECT_EQ(unfinished["front_end"], "window");
    EXPECT_EQ(unfinished["jobs"], 4);
}

// show gives a run's rows as mervosk-submit printed them, in either form, with or without the link check.
TEST_F(HistoryToolTest, ShowGivesTheLinesMervoskSubmitPrinted) {
    testsupport::ScriptedServer server;
    submission::LinkFixture fixture(server);
    const std::filesystem::path db = m_dir / "db1.mdb";
    submission::writeTemplateDb(db, fixture.templates());
    const std::string redirects = std::to_string(submission::LinkFixture::kRedirects);
    struct Form {
        std::vector<std::string> submitOptions;
        std::vector<std::string> showOptions;
    };
    // The forms are the link check with and without JSON, then each of those without the link
    // check; show gets --json only where submit had it.
    const std::vector<Form> forms{
        {{"--check-links"}, {}}, {{"--check-links", "--json"}, {"--json"}}, {{}, {}}, {{"--json"}, {"--json"}}};
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::vector<std::string> args = forms[i].submitOptions;
        args.insert(args.end(), {"--db", db.string(), "--max-redirects", redirects, submission::kLinkFixtureDomain});
        const ToolResult submitted = submit(args);
        ASSERT_EQ(submitted.exitCode, 0) << submitted.err;
        // The history starts empty and each submit adds one run, so form i is run i + 1.
        std::vector<std::string> show{"show", std::to_string(i + 1)};
        show.insert(show.end(), forms[i].showOptions.begin(), forms[i].showOptions.end());
        const ToolResult shown = run(show);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        // show must reproduce submit's stdout byte for byte.
        EXPECT_EQ(shown.out, submitted.out) << "run " << i + 1;
        EXPECT_FALSE(shown.out.empty());
    }
}

TEST_F(HistoryToolTest, DeleteRemovesAllTheRunsNamedOrNone) {
    writeRuns();
    // Deletion is all or none: run 9 is missing, so run 2 stays too and all four runs remain.
    const ToolResult refused = run({"delete", "2", "9"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("历史记录中没有运行 9"), std::string::npos) << refused.err;
    EXPECT_EQ(runs().size(), 4u);
    const ToolResult deleted = run({"delete", "1", "3"});
    EXPECT_EQ(deleted.exitCode, 0);
    EXPECT_EQ(deleted.err, "删除 2 次运行\n");
    std::vector<std::int64_t> left;
    for (const history::RecordedRun& kept : runs()) {
        left.push_back(kept.id);
    }
    // Deleting runs 1 and 3 leaves 4 and 2, newest first, and run 1's rows go with it.
    EXPECT_EQ(left, (std::vector<std::int64_t>{4, 2}));
    EXPECT_TRUE(history::HistoryReader(historyFile()).rows(1).empty());
}

struct GoingCase {
    const char* name;
    bool killedFirst;  ///< the submitting program is killed before the delete
    int exitCode;
    const char* err;
};

void PrintTo(const GoingCase& c, std::ostream* os) {
    *os << c.name;
}

// Shares HistoryToolTest's folders and tool runners, with one GoingCase per instance.
class HistoryToolGoingTest : public HistoryToolTest, public testing::WithParamInterface<GoingCase> {};

// A run still going cannot be deleted: its writer would add rows no command could reach. A run whose program
// was killed stays unfinished for ever, and can be.
TEST_P(HistoryToolGoingTest, DeleteRefusesOnlyARunStillGoing) {
    const GoingCase& c = GetParam();
    testsupport::ScriptedServer server;
    // /stall never answers, so with a 60 s timeout the submitted run stays going while the
    // callback runs.
    server.setReplyFor("/stall", testsupport::Script::silence());
    const std::filesystem::path db = m_dir / "db1.mdb";
    submission::writeTemplateDb(db, {server.url("/ok"), server.url("/stall")});
    // The same environment runExe sets, given here because runTool is called directly with a
    // callback.
    const testsupport::ToolEnvironment environment{{"XDG_DATA_HOME", m_data.path().string()}, {"TZ", "UTC"}};
    ToolResult deleted;
    testsupport::runTool(
        MERVOSK_SUBMIT_PATH, {"--db", db.string(), "--timeout", "60000", "d.com"}, m_dir.path(),
        [&](pid_t pid) {
            // Both URLs have been requested, so the run is under way.
            ASSERT_TRUE(server.waitForRequests(2, std::chrono::seconds(10)));
            // The run's start reaches the file within the writer's rhythm.
            for (int wait = 0; wait < 200 && runs().empty(); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // The killed case reaps the program first, which leaves its run unfinished with no
            // writer alive.
            if (c.killedFirst) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            deleted = run({"delete", "1"});
            // Ends the program in the StillGoing case, where it is still waiting on /stall.
            kill(pid, SIGKILL);
        },
        environment);
    EXPECT_EQ(deleted.exitCode, c.exitCode);
    EXPECT_NE(deleted.err.find(c.err), std::string::npos) << deleted.err;
    // A delete that succeeded leaves no runs; a refused one leaves the run in place.
    EXPECT_EQ(runs().size(), c.exitCode == 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryToolGoingTest,
                         testing::Values(GoingCase{"StillGoing", false, 2, "运行 1 尚未结束"},
                                         GoingCase{"ProgramKilled", true, 0, "删除 1 次运行"}),
                         [](const testing::TestParamInfo<GoingCase>& p) { return std::string(p.param.name); });

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    const char* history;  ///< the file's bytes; null: no file
    int exitCode;
    const char* err;  ///< a part of stderr
    const char* out;  ///< a part of stdout
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryToolExitTest : public HistoryToolTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(HistoryToolExitTest, SaysWhyAndEndsWithItsCode) {
    const ExitCase& c = GetParam();
    if (c.history != nullptr) {
        std::filesystem::create_directories(historyFile().parent_path());
        testsupport::writeFileBytes(historyFile(), c.history);
    }
    const ToolResult result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // An empty expected part always matches, since find("") returns 0.
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
}

// 4096 bytes of 'x', which are not an SQLite database, so every command on it fails with exit 1
// and names the file.
const std::string kDamaged(4096, 'x');

// Help goes to stdout and points to mervosk-submit --retry. With no history file yet, list prints
// nothing and succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryToolExitTest,
    testing::Values(ExitCase{"Help", {"--help"}, nullptr, 0, "", "mervosk-submit --retry RUN"},
                    ExitCase{"NoHistoryYetIsEmpty", {"list"}, nullptr, 0, "", ""},
                    ExitCase{"UsageError",
                             {"list", "--all"},
                             nullptr,
                             2,
                             "mervosk-history：未知选项：--all\n运行 mervosk-history --help",
                             ""},
                    ExitCase{"NoCommand", {}, nullptr, 2, "缺少命令", ""},
                    ExitCase{"RetryPointsToSubmit", {"retry", "1"}, nullptr, 2, "mervosk-submit --retry RUN", ""},
                    ExitCase{"UnknownRun", {"show", "3"}, nullptr, 2, "历史记录中没有运行 3", ""},
                    ExitCase{"DamagedListed", {"list"}, kDamaged.c_str(), 1, "history.sqlite", ""},
                    ExitCase{"DamagedShown", {"show", "1"}, kDamaged.c_str(), 1, "history.sqlite", ""},
                    ExitCase{"DamagedDeleted", {"delete", "1"}, kDamaged.c_str(), 1, "history.sqlite", ""}),
    [](const testing::TestParamInfo<ExitCase>& p) { return std::string(p.param.name); });

TEST_F(HistoryToolTest, AnotherFileIsReadWithHistory) {
    writeRuns();
    std::filesystem::rename(historyFile(), m_dir / "elsewhere.sqlite");
    // The -wal and -shm side files at the old path are removed too, so the default path holds no
    // history and the plain list prints nothing.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(historyFile().string() + suffix, ignored);
    }
    EXPECT_EQ(run({"list"}).out, "");
    // --history with the moved file finds all four runs.
    EXPECT_EQ(outputLines(run({"list", "--history", (m_dir / "elsewhere.sqlite").string()}).out).size(), 4u);
}

}  // namespace
}  // namespace mervosk::tools
