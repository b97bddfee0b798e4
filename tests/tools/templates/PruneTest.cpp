// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/BusyPolicy.h"
#include "submission/history/HistoryFile.h"
#include "submission/history/HistoryWriter.h"
#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/tools/templates/TemplatesToolFixture.h"

namespace mervosk::tools {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

/// A run's outcome for each template text; "" leaves the template out of that run.
using RunOutcomes = std::vector<std::pair<std::string, std::string>>;

// Tests the prune command of the templates tool end to end: each test imports templates into a
// SQLite store in a fresh folder, records runs in a history file, runs prune and checks the exit
// code, the removed templates printed one per line on stdout, the summary on stderr and what the
// store holds afterwards. A template is removed when it failed by its own fault, or with --no-link
// had no link, in each of its last N judged runs, 3 unless --runs says otherwise. A real prune
// keeps the old store as DB.bak, a dry run changes nothing, and emptying the store needs --force.
// recordRuns writes history through HistoryWriter, while the kill test writes it straight through
// HistoryFile in one batch.
class PruneTest : public TemplatesToolTest {
protected:
    // The history file lives in this folder, so it must exist before recordRuns writes there; it
    // is also why folderEntries always lists "data".
    void SetUp() override { std::filesystem::create_directory(m_folder / "data"); }

    /// Records runs in the test's history file, oldest first. With `verdicts`, the run checked links and
    /// the outcome is the verdict. "失败" is a request that failed by the template's own fault, "失败:proxy",
    /// "失败:setup" and "失败:stop" one that failed by that cause.
    void recordRuns(const std::vector<RunOutcomes>& runs, bool verdicts = false) {
        // A short flush interval keeps each run's rows from waiting long in the writer.
        history::HistoryWriter::Limits limits;
        limits.flushEvery = std::chrono::milliseconds(5);
        for (const RunOutcomes& outcomes : runs) {
            // One writer per run, so each outcome list becomes a run of its own with its own key.
            history::HistoryWriter writer(m_history, {}, limits);
            history::HistoryRun run;
            run.domain = "example.com";
            run.store = m_folder / "db1.mdb";
            run.checkLinks = verdicts;
            const auto key = writer.beginRun(run);
            std::int32_t sequence = 0;
            for (const auto& [text, outcome] : outcomes) {
                history::HistoryRow row;
                // Sequences start at 1 in each run; the final count is handed to endRun below.
                row.sequence = ++sequence;
                row.templateText = text;
                row.url = text;
                // Any outcome starting with the failure status is a failure, with or without a
                // cause suffix.
                const bool failed = outcome.starts_with("失败");
                row.status = failed ? "失败" : "成功";
                if (failed) {
                    const auto colon = outcome.find(':');
                    // The text after the colon becomes the cause, so "失败:proxy" gives "proxy"; a
                    // bare failure gets "template", the one cause prune counts against the
                    // template.
                    row.cause = colon == std::string::npos ? "template" : outcome.substr(colon + 1);
                    row.reason = "HTTP 404";
                } else if (verdicts) {
                    // Only successful rows of checked runs carry a verdict; a failed row in a
                    // checked run has none, which --no-link treats as no link.
                    row.linkVerdict = outcome;
                }
                writer.addRow(key, row);
            }
            writer.endRun(key, {false, true, sequence, 0, std::nullopt});
            // Flushing before the writer goes out of scope makes the run visible to the prune that
            // follows.
            writer.flush();
            // Keeps the start times of successive runs apart so the history orders them oldest
            // first as recorded.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The store name goes last, after any options the test adds.
    testsupport::ToolResult prune(std::vector<std::string> options) {
        std::vector<std::string> arguments{"prune", "--history", m_history.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("db1.mdb");
        return run(arguments);
    }
    void makeThreeTemplates() {
        writeFileBytes(m_folder / "list.txt", "a/@#$@#$\nb/@#$@#$\nc/@#$@#$\n");
        ASSERT_EQ(run({"import", "list.txt", "db1.mdb"}).exitCode, 0);
    }
    /// a failed three times; b once worked; c failed in two runs only.
    void recordMixedRuns() {
        recordRuns({{{"a/@#$@#$", "失败"}, {"b/@#$@#$", "成功"}},
                    {{"a/@#$@#$", "失败"}, {"b/@#$@#$", "失败"}, {"c/@#$@#$", "失败"}},
                    {{"a/@#$@#$", "失败"}, {"b/@#$@#$", "失败"}, {"c/@#$@#$", "失败"}}});
    }

    // Passed with --history so the tool reads this file and not a default one.
    std::filesystem::path m_history = m_folder / "data" / "history.sqlite";
};

// With the mixed runs and 3 runs judged, a failed all three, b succeeded once and c has only two
// runs, giving 1 removed and 2 kept, 1 of them for too few runs.
TEST_F(PruneTest, RemovesWhatFailedInEachOfItsLastRunsAndKeepsABackup) {
    makeThreeTemplates();
    recordMixedRuns();
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    const auto result = prune({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a/@#$@#$\n");
    EXPECT_EQ(result.err,
              "删除 1 条（最近 3 次运行都失败）；保留 2 条，其中 1 条运行不足 3 次；原数据库保存为 db1.mdb.bak\n");
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"b/@#$@#$", "c/@#$@#$"}));
    // The backup holds exactly the bytes the store had before the prune.
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb.bak") == before);
    // Nothing is left in the folder but the pruned store and its backup, so no temporary copy
    // remains.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"data", "db1.mdb", "db1.mdb.bak", "list.txt"}));
}

// A dry run prints an extra first line counting the history rows set aside; all zero here because
// every failure is the template's own.
TEST_F(PruneTest, DryRunListsAndChangesNothing) {
    makeThreeTemplates();
    recordMixedRuns();
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    const auto result = prune({"--dry-run"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a/@#$@#$\n");
    EXPECT_EQ(result.err,
              "不计入 0 行历史记录（不是模板本身的问题）：经代理失败 0 行，运行设置出错 0 行，运行被停止 0 行\n"
              "将删除 1 条（最近 3 次运行都失败）；保留 2 条，其中 1 条运行不足 3 次；试运行，数据库未改动\n");
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
    // A dry run writes no backup.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"data", "db1.mdb", "list.txt"}));
}

// With --runs 4 all three templates have at most 3 runs, so all are kept as too young to judge and
// the store's bytes stay the same.
TEST_F(PruneTest, FewerRunsThanAskedKeepEverything) {
    makeThreeTemplates();
    recordMixedRuns();
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    const auto result = prune({"--runs", "4"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "删除 0 条（最近 4 次运行都失败）；保留 3 条，其中 3 条运行不足 4 次；数据库未改动\n");
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"data", "db1.mdb", "list.txt"}));
}

// With 2 runs judged, a, b and c each failed in their last two runs, so every template goes; the
// store empties, which is why --force is given.
TEST_F(PruneTest, FewerRunsAskedJudgeMore) {
    makeThreeTemplates();
    recordMixedRuns();
    const auto result = prune({"--runs=2", "--force"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a/@#$@#$\nb/@#$@#$\nc/@#$@#$\n");
    EXPECT_EQ(walk("db1.mdb"), std::vector<std::string>{});
}

// Templates are known by their text: a store made again by import, with new ids, keeps its history.
TEST_F(PruneTest, StoreMadeAgainKeepsItsHistory) {
    makeThreeTemplates();
    recordMixedRuns();
    // The new list reorders the templates, adds one with no history and repeats a; both copies of
    // a are removed because history is matched by text.
    writeFileBytes(m_folder / "list.txt", "new/@#$@#$\nc/@#$@#$\nb/@#$@#$\na/@#$@#$\na/@#$@#$\n");
    ASSERT_EQ(run({"import", "--force", "list.txt", "db1.mdb"}).exitCode, 0);
    const auto result = prune({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a/@#$@#$\na/@#$@#$\n");
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"new/@#$@#$", "c/@#$@#$", "b/@#$@#$"}));
}

// Traced: in the checked runs a had no link twice and one own failure, which counts as no link, so
// it goes; b had nofollow once and c had a link once, so both stay.
TEST_F(PruneTest, NoLinkJudgesByTheVerdictsOfCheckedRuns) {
    makeThreeTemplates();
    // a: never a link; b: nofollow once; c: a link, but in unchecked runs the request failed.
    recordRuns({{{"a/@#$@#$", "无链接"}, {"b/@#$@#$", "无链接"}, {"c/@#$@#$", "有链接"}},
                {{"a/@#$@#$", "失败"}, {"b/@#$@#$", "nofollow"}, {"c/@#$@#$", "无链接"}},
                {{"a/@#$@#$", "无链接"}, {"b/@#$@#$", "无链接"}, {"c/@#$@#$", "无链接"}}},
               true);
    // These later runs check no links, so --no-link ignores them even though c failed three times
    // in them; a plain prune would judge c by them.
    recordRuns({{{"c/@#$@#$", "失败"}}, {{"c/@#$@#$", "失败"}}, {{"c/@#$@#$", "失败"}}});
    const auto result = prune({"--no-link"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a/@#$@#$\n");
    // All three templates have three checked runs, hence 0 kept for too few checks.
    EXPECT_EQ(result.err,
              "删除 1 条（最近 3 次检查链接的运行都没有链接）；保留 2 条，其中 0 条检查不足 3 次；原数据库保存为 "
              "db1.mdb.bak\n");
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"b/@#$@#$", "c/@#$@#$"}));
}

// Without a history file every template is kept for too few runs, and prune does not create the
// file.
TEST_F(PruneTest, NoHistoryYetKeepsEverything) {
    makeThreeTemplates();
    const auto result = prune({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "删除 0 条（最近 3 次运行都失败）；保留 3 条，其中 3 条运行不足 3 次；数据库未改动\n");
    EXPECT_FALSE(std::filesystem::exists(m_history));
}

// A store written by another program, with an extra column, an extra table and a row with a null
// url.
TEST_F(PruneTest, KeepsTheOtherColumnsTablesAndNullRows) {
    makeStore("db1.mdb",
              "create table seo_url (id integer primary key, p_url text, note text);"
              "insert into seo_url values (3, 'a', 'x'), (2, null, 'y'), (1, 'b', 'z');"
              "create table other (v text); insert into other values ('kept');");
    // a failed in all three runs and is removed; b succeeded in the second run and stays.
    recordRuns({{{"a", "失败"}, {"b", "失败"}}, {{"a", "失败"}, {"b", "成功"}}, {{"a", "失败"}, {"b", "失败"}}});
    const auto result = prune({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The null-url row is not a template and is kept as it was.
    EXPECT_EQ(rows("db1.mdb"), (std::vector<std::string>{"2|", "1|b"}));
    sqlite3* db = nullptr;
    // Checks that the rewrite carried the other table and the other column of kept rows across.
    ASSERT_EQ(sqlite3_open_v2((m_folder / "db1.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select (select v from other), (select note from seo_url where id = 1)", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kept");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "z");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(PruneTest, AccessStoreIsRefusedWithTheWayRound) {
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Access, m_folder / "db1.mdb",
                                {testsupport::templateTable({{1, "a/@#$@#$"}})});
    recordRuns({{{"a/@#$@#$", "失败"}}, {{"a/@#$@#$", "失败"}}, {{"a/@#$@#$", "失败"}}});
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    // Both a real prune and a dry run are refused before any work, and the message shows the
    // export and import commands to use instead.
    for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"--dry-run"}}) {
        const auto result = prune(options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Access"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("mervosk-templates export db1.mdb > templates.txt"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("mervosk-templates import templates.txt"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
    // No backup is written for a refused store.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"data", "db1.mdb"}));
}

// A history file that is not SQLite fails the prune with an error naming the file, and neither
// file is changed.
TEST_F(PruneTest, DamagedHistoryFailsAndChangesNothing) {
    makeThreeTemplates();
    writeFileBytes(m_history, "not a history");
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    const auto result = prune({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("history.sqlite"), std::string::npos) << result.err;
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
    EXPECT_EQ(readFileBytes(m_history), "not a history");
}

TEST_F(PruneTest, MissingStoreFails) {
    const auto result = prune({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("找不到数据库文件"), std::string::npos) << result.err;
}

TEST_F(PruneTest, HelpDescribesPrune) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("prune [--runs N] [--no-link] [--dry-run] [--force] [--history FILE] DB"),
              std::string::npos);
    EXPECT_NE(result.out.find("DB.bak"), std::string::npos);
}

// Every template failing at once is more likely the user's network than every site.
TEST_F(PruneTest, EmptyingTheStoreIsRefusedWithoutForce) {
    makeThreeTemplates();
    const std::vector<RunOutcomes> allFail(3, {{"a/@#$@#$", "失败"}, {"b/@#$@#$", "失败"}, {"c/@#$@#$", "失败"}});
    recordRuns(allFail);
    const std::string before = readFileBytes(m_folder / "db1.mdb");

    const auto refused = prune({});
    // Exit code 2 marks the refusal; nothing is printed on stdout and the store is untouched.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("prune 会删除 db1.mdb 中全部 3 条模板"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"data", "db1.mdb", "list.txt"}));

    // A dry run still lists everything and exits 0 but warns that without --force prune would not
    // go ahead.
    const auto dryRun = prune({"--dry-run"});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_EQ(dryRun.out, "a/@#$@#$\nb/@#$@#$\nc/@#$@#$\n");
    EXPECT_NE(dryRun.err.find("这将删除全部模板：不加 --force 时 prune 不会执行\n"), std::string::npos) << dryRun.err;
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);

    // With --force the store is emptied and the backup kept as before.
    const auto forced = prune({"--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, "a/@#$@#$\nb/@#$@#$\nc/@#$@#$\n");
    EXPECT_EQ(walk("db1.mdb"), std::vector<std::string>{});
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb.bak") == before);
}

// A store of Null rows and doomed templates is emptied of templates just the same.
TEST_F(PruneTest, NullRowsLeftAloneStillCountAsEmptied) {
    // Row 1 has a null url, so a is the only template and removing it empties the store of
    // templates.
    makeStore("db1.mdb",
              "create table seo_url (id integer primary key, p_url text);"
              "insert into seo_url values (2, 'a'), (1, null);");
    recordRuns({{{"a", "失败"}}, {{"a", "失败"}}, {{"a", "失败"}}});
    const auto result = prune({});
    // Refused with 2 as in the test above; both rows stay.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(rows("db1.mdb"), (std::vector<std::string>{"2|a", "1|"}));
}

// The new store is renamed into place whole: a prune killed at any moment leaves the old store or the new one.
TEST_F(PruneTest, AKillAtAnyMomentLeavesTheOldStoreOrTheNew) {
    // Large enough that reading, copying and renaming take measurable time.
    constexpr int kTemplates = 20000;
    std::string list;
    std::vector<std::string> kept;
    for (int i = 0; i < kTemplates; ++i) {
        list += "t/" + std::to_string(i) + "\n";
        // Every tenth template succeeds in all runs; the kept list holds those 2000 in import
        // order.
        if (i % 10 == 0) {
            kept.push_back("t/" + std::to_string(i));
        }
    }
    writeFileBytes(m_folder / "list.txt", list);
    ASSERT_EQ(run({"import", "list.txt", "db1.mdb"}).exitCode, 0);
    const std::vector<std::string> before = walk("db1.mdb");
    const std::string beforeBytes = readFileBytes(m_folder / "db1.mdb");
    {
        // History is written straight through HistoryFile in one batch, which is far quicker than
        // HistoryWriter for 60000 rows.
        history::BusyPolicy busy(std::chrono::milliseconds(5000));
        history::HistoryFile file(m_history, busy);
        file.beginBatch();
        for (int run = 0; run < 3; ++run) {
            history::HistoryRun recorded;
            recorded.domain = "example.com";
            recorded.store = m_folder / "db1.mdb";
            // One distinct day per run, so the three runs order by start time.
            const std::string started = "2026-01-0" + std::to_string(run + 1) + "T00:00:00.000Z";
            const std::int64_t id = file.insertRun(recorded, started);
            for (int i = 0; i < kTemplates; ++i) {
                history::HistoryRow row;
                row.sequence = i + 1;
                row.templateText = "t/" + std::to_string(i);
                row.url = *row.templateText;
                row.status = i % 10 == 0 ? "成功" : "失败";
                // Failures carry the template cause so they count against the template.
                row.cause = i % 10 == 0 ? std::nullopt : std::optional<std::string>(history::kCauseTemplate);
                file.insertRow(id, row);
            }
        }
        file.commitBatch();
    }
    const std::vector<std::string> arguments{"prune", "--history", m_history.string(), "db1.mdb"};
    // Kills spread over reading, writing the copy and renaming it, however fast the machine is.
    for (const int delayMs : {0, 5, 10, 20, 40, 60, 80, 120, 160, 240, 320, 480}) {
        // runTool hands the callback the child's process id; the child is killed after the delay,
        // wherever it has got to.
        testsupport::runTool(MERVOSK_TEMPLATES_EXE, arguments, m_folder.path(), [&](pid_t child) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            kill(child, SIGKILL);
        });
        const std::vector<std::string> now = walk("db1.mdb");
        // The store must be whole either way: all 20000 templates or the 2000 kept ones.
        ASSERT_TRUE(now == before || now == kept) << "after " << delayMs << " ms: " << now.size() << " templates";
        if (now == kept) {
            // A kill that came after the rename left the pruned store, so the old bytes are
            // restored for the next delay to start from the same state.
            writeFileBytes(m_folder / "db1.mdb", beforeBytes);
        }
    }
    // A run left alone must finish and leave exactly the kept templates.
    const auto whole = run(arguments);
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(walk("db1.mdb"), kept);
}

struct SetAsideCase {
    const char* name;
    /// The outcomes of template "a", oldest run first; "b" works in every run.
    std::vector<std::string> outcomes;
    // When set, the runs record link verdicts and prune runs with --no-link.
    bool noLink;
    // Whether a is expected on the dry run's list and gone after the real prune.
    bool removed;
    /// The dry run's line of what was set aside.
    std::string setAside;
};

void PrintTo(const SetAsideCase& c, std::ostream* os) {
    *os << c.name;
}

class PruneSetAsideTest : public PruneTest, public testing::WithParamInterface<SetAsideCase> {};

// b always succeeds, or has a link, so prune never empties the store and needs no --force.
TEST_P(PruneSetAsideTest, CountsOnlyTheTemplatesOwnFailures) {
    const SetAsideCase& c = GetParam();
    writeFileBytes(m_folder / "list.txt", "a\nb\n");
    ASSERT_EQ(run({"import", "list.txt", "db1.mdb"}).exitCode, 0);
    std::vector<RunOutcomes> runs;
    for (const std::string& outcome : c.outcomes) {
        runs.push_back({{"a", outcome}, {"b", c.noLink ? "有链接" : "成功"}});
    }
    recordRuns(runs, c.noLink);
    std::vector<std::string> options{"--dry-run"};
    if (c.noLink) {
        options.push_back("--no-link");
    }
    const auto dryRun = prune(options);
    ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_EQ(dryRun.out, c.removed ? "a\n" : "");
    // Only the first stderr line, the set-aside counts, is compared.
    EXPECT_EQ(dryRun.err.substr(0, dryRun.err.find('\n')), c.setAside);

    // Dropping --dry-run leaves the real prune, which must do what the dry run listed.
    options.erase(options.begin());
    const auto result = prune(options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> kept =
        c.removed ? std::vector<std::string>{"b"} : std::vector<std::string>{"a", "b"};
    EXPECT_EQ(walk("db1.mdb"), kept);
}

/// The dry run's line: rows set aside through a proxy, by the setup, by a stop and, with --no-link, unchecked.
std::string aside(int proxy, int setup, int stop, std::optional<int> unchecked = std::nullopt) {
    const auto n = [](int count) { return std::to_string(count); };
    // The total sums every cause: aside(1, 1, 0) gives 2.
    std::string line = "不计入 " + n(proxy + setup + stop + unchecked.value_or(0)) +
                       " 行历史记录（不是模板本身的问题）：经代理失败 " + n(proxy) + " 行，运行设置出错 " + n(setup) +
                       " 行，运行被停止 " + n(stop) + " 行";
    // The unchecked count is added only when given, as only --no-link prints it.
    return unchecked ? line + "，页面无法检查 " + n(*unchecked) + " 行" : line;
}

// Set-aside rows are skipped and the last N remaining runs are judged: in
// ASuccessAfterProxyTroubleKeeps the proxy row is skipped and the last three remaining runs
// include a success, so a stays; in TroubleBeforeTheRunsJudgedIsNotCounted the proxy row is older
// than the three judged runs, so it is neither judged nor counted; in NofollowIsALink the
// unchecked row is skipped and the nofollow verdict among the three remaining keeps a.
INSTANTIATE_TEST_SUITE_P(
    Histories, PruneSetAsideTest,
    testing::Values(
        SetAsideCase{
            "ProxyFailuresNeverCount", {"失败:proxy", "失败:proxy", "失败:proxy"}, false, false, aside(3, 0, 0)},
        SetAsideCase{
            "SetupFailuresNeverCount", {"失败:setup", "失败:setup", "失败:setup"}, false, false, aside(0, 3, 0)},
        SetAsideCase{"StopsNeverCount", {"失败:stop", "失败:stop", "失败", "失败"}, false, false, aside(0, 0, 2)},
        SetAsideCase{"OwnFailuresBeforeProxyTroubleStillCount",
                     {"失败", "失败", "失败", "失败:proxy", "失败:setup"},
                     false,
                     true,
                     aside(1, 1, 0)},
        SetAsideCase{"TroubleBeforeTheRunsJudgedIsNotCounted",
                     {"失败:proxy", "失败", "失败", "失败"},
                     false,
                     true,
                     aside(0, 0, 0)},
        SetAsideCase{
            "ASuccessAfterProxyTroubleKeeps", {"失败", "失败", "成功", "失败:proxy"}, false, false, aside(1, 0, 0)},
        SetAsideCase{
            "UncheckedPagesNeverCountAsNoLink", {"无法检查", "无法检查", "无法检查"}, true, false, aside(0, 0, 0, 3)},
        SetAsideCase{"ProxyFailuresNeverCountAsNoLink",
                     {"失败:proxy", "无", "失败:proxy", "无"},
                     true,
                     false,
                     aside(2, 0, 0, 0)},
        SetAsideCase{"EveryOtherVerdictIsNoLink", {"仅文字", "无", "本站"}, true, true, aside(0, 0, 0, 0)},
        SetAsideCase{"OwnFailuresAreNoLink", {"失败", "无", "失败"}, true, true, aside(0, 0, 0, 0)},
        SetAsideCase{
            "UncheckedAmongNoLinksIsPassedOver", {"无", "无", "无法检查", "无"}, true, true, aside(0, 0, 0, 1)},
        SetAsideCase{"NofollowIsALink", {"无", "nofollow", "无法检查", "无"}, true, false, aside(0, 0, 0, 1)}),
    [](const testing::TestParamInfo<SetAsideCase>& p) { return std::string(p.param.name); });

struct PruneUsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const PruneUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class PruneUsageTest : public TemplatesToolTest, public testing::WithParamInterface<PruneUsageCase> {};

// Every bad command line exits with 2 and points to --help.
TEST_P(PruneUsageTest, ExitsWithTwo) {
    const auto result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
}

// --runs refuses 0, 1001, a word and a missing value; options that belong to another command are
// refused too.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, PruneUsageTest,
    testing::Values(PruneUsageCase{"NoStore", {"prune"}}, PruneUsageCase{"TwoStores", {"prune", "a", "b"}},
                    PruneUsageCase{"ZeroRuns", {"prune", "--runs", "0", "db1.mdb"}},
                    PruneUsageCase{"RunsNotANumber", {"prune", "--runs", "three", "db1.mdb"}},
                    PruneUsageCase{"RunsWithoutValue", {"prune", "db1.mdb", "--runs"}},
                    PruneUsageCase{"TooManyRuns", {"prune", "--runs", "1001", "db1.mdb"}},
                    PruneUsageCase{"ForceForExport", {"export", "--force", "db1.mdb"}},
                    PruneUsageCase{"AppendForPrune", {"prune", "--append", "db1.mdb"}},
                    PruneUsageCase{"RunsForExport", {"export", "--runs", "3", "db1.mdb"}},
                    PruneUsageCase{"DryRunForImport", {"import", "--dry-run", "list.txt", "db1.mdb"}}),
    [](const testing::TestParamInfo<PruneUsageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::tools
