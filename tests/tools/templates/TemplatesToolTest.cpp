// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/tools/templates/TemplatesToolFixture.h"

namespace mervosk::tools {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// Drives the templates command-line tool end to end through the fixture's run helper, whose
// relative paths resolve inside m_folder, and checks its exit code, standard output and standard
// error. Import reads a UTF-8 text file, one template per line, into a database file that holds a
// seo_url table. Export prints the templates of an SQLite or Access database back as lines. The
// cases fix how lines are cleaned, the order rows are stored and read in, when an existing file
// may be replaced, that failed runs leave the folder as it was, the wording of errors and
// warnings, and the exit codes: 0 on success, 1 on a failed run, 2 on a wrong command line.
struct RoundTripCase {
    const char* name;
    std::string text;
    std::string exported;
};

// Each RoundTripCase gives the bytes written to list.txt and the exact text export must print
// after importing them.
class RoundTripTest : public TemplatesToolTest, public testing::WithParamInterface<RoundTripCase> {};

// An import that fails stops the case at once, because the export check would then only repeat
// that failure.
TEST_P(RoundTripTest, ExportGivesBackTheImportedLines) {
    writeFileBytes(m_folder / "list.txt", GetParam().text);
    const auto imported = run({"import", "list.txt", "db1.mdb"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const auto exported = run({"export", "db1.mdb"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, GetParam().exported);
    // Export must also stay silent: any warning printed to standard error fails the round trip.
    EXPECT_EQ(exported.err, "");
}

// Test names come from RoundTripCase::name, so a failure reads as, for example,
// Lists/RoundTripTest.NoFinalLineEnd.
INSTANTIATE_TEST_SUITE_P(
    Lists, RoundTripTest,
    testing::Values(RoundTripCase{"Plain", "http://www.example.com/?q=@#$@#$\nhttp://example.org/@#$@#$/x\n",
                                  "http://www.example.com/?q=@#$@#$\nhttp://example.org/@#$@#$/x\n"},
                    RoundTripCase{"WindowsLineEndsAndBom",
                                  "\xEF\xBB\xBF"
                                  "a\r\nb\r\n",
                                  "a\nb\n"},
                    RoundTripCase{"NoFinalLineEnd", "a\nb", "a\nb\n"},
                    RoundTripCase{"EmptyLinesDropped", "\na\n\n\nb\n\n", "a\nb\n"},
                    RoundTripCase{"ChineseAndSpaces", "http://搜索.example.net/?词=@#$@#$ 外链\n  indented\n",
                                  "http://搜索.example.net/?词=@#$@#$ 外链\n  indented\n"},
                    RoundTripCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<RoundTripCase>& p) { return std::string(p.param.name); });

// (i * 37) % 50 runs through 0..49 once each, because 37 and 50 share no factor, yet not in sorted
// order: i = 1 gives 37, i = 2 gives 24. A walk that sorted by text would therefore fail.
TEST_F(TemplatesToolTest, RunWalksTheTemplatesInTheFileOrder) {
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) {
        lines.push_back("http://www.example.com/" + std::to_string((i * 37) % 50) + "?q=@#$@#$");
        text += lines.back() + "\n";
    }
    writeFileBytes(m_folder / "list.txt", text);
    ASSERT_EQ(run({"import", "list.txt", "db1.mdb"}).exitCode, 0);
    // Import stores the lines reversed (see the next test), so matching the file order means the
    // walk undoes that reversal.
    EXPECT_EQ(walk("db1.mdb"), lines);
}

// Reads the database file directly with SQLite, without the tool, to pin the exact table
// definition and row layout.
TEST_F(TemplatesToolTest, WritesTheDocumentedTable) {
    writeFileBytes(m_folder / "list.txt", "first\nsecond\n");
    ASSERT_EQ(run({"import", "list.txt", "db1.mdb"}).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((m_folder / "db1.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select sql from sqlite_master where name = 'seo_url'", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                 "CREATE TABLE seo_url (id INTEGER PRIMARY KEY, p_url TEXT)");
    sqlite3_finalize(statement);
    // Rows are stored in reverse: the last line of the file gets id 1, so "first\nsecond\n"
    // becomes id 1 = second and id 2 = first.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select id, p_url from seo_url order by id", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "second");
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "first");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// db1.mdb here is a plain text file, not a database. Without --force it must be left byte for
// byte, and the error must point the user to --force.
TEST_F(TemplatesToolTest, RefusesToOverwriteWithoutForce) {
    writeFileBytes(m_folder / "list.txt", "new\n");
    writeFileBytes(m_folder / "db1.mdb", "keep me");
    const auto result = run({"import", "list.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
    EXPECT_EQ(readFileBytes(m_folder / "db1.mdb"), "keep me");
    // folderEntries is compared with exactly the two files written here, so no temporary or side
    // file may be left behind.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"db1.mdb", "list.txt"}));
}

// An existing SQLite database made by an earlier import may be replaced when --force is given. The
// export afterwards shows only the new content, nothing appended.
TEST_F(TemplatesToolTest, ForceReplacesAnSqliteFile) {
    writeFileBytes(m_folder / "old.txt", "old 1\nold 2\n");
    writeFileBytes(m_folder / "new.txt", "new\n");
    ASSERT_EQ(run({"import", "old.txt", "db1.mdb"}).exitCode, 0);
    const auto result = run({"import", "--force", "new.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(run({"export", "db1.mdb"}).out, "new\n");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"db1.mdb", "new.txt", "old.txt"}));
}

// Builds an 8192-byte file carrying the header bytes the tool is expected to recognise as an
// Access database, including the "Standard Jet DB" text at offset 4.
TEST_F(TemplatesToolTest, NeverOverwritesAnAccessFileEvenWithForce) {
    std::string jet(8192, '\0');
    jet[1] = '\x01';
    jet.replace(4, 16, std::string("Standard Jet DB\0", 16));
    jet[0x14] = '\x01';
    writeFileBytes(m_folder / "db1.mdb", jet);
    writeFileBytes(m_folder / "list.txt", "new\n");
    // --force is passed on purpose: an Access file must be refused even then, with an error that
    // names Access.
    const auto result = run({"import", "--force", "list.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Access"), std::string::npos) << result.err;
    EXPECT_EQ(readFileBytes(m_folder / "db1.mdb"), jet);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"db1.mdb", "list.txt"}));
}

TEST_F(TemplatesToolTest, InvalidUtf8LineFailsNamingItAndWritesNothing) {
    writeFileBytes(m_folder / "list.txt", "good\n\xB3\xC9\xB9\xA6\n");
    const auto result = run({"import", "list.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("第 2 行"), std::string::npos) << result.err;
    // No database file is created when any line is bad, so the check reads the lines before
    // writing anything.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"list.txt"}));
}

// Three different failures run against one existing database, which must stay byte-identical
// throughout.
TEST_F(TemplatesToolTest, FailedImportLeavesTheOldFileAndNoTemporaryFile) {
    writeFileBytes(m_folder / "old.txt", "old\n");
    ASSERT_EQ(run({"import", "old.txt", "db1.mdb"}).exitCode, 0);
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    writeFileBytes(m_folder / "bad.txt", "\xFF\n");
    // These two fail even with --force: one because of invalid UTF-8, one because the source file
    // does not exist.
    EXPECT_EQ(run({"import", "--force", "bad.txt", "db1.mdb"}).exitCode, 1);
    EXPECT_EQ(run({"import", "--force", "missing.txt", "db1.mdb"}).exitCode, 1);
    // The target's folder does not exist, and the error must say the folder was not found.
    const auto noFolder = run({"import", "old.txt", "no such folder/db1.mdb"});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.err.find("找不到文件夹"), std::string::npos) << noFolder.err;
    EXPECT_EQ(readFileBytes(m_folder / "db1.mdb"), before);
    // Only the three files written here may remain, so every failed attempt cleaned up any
    // temporary output.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"bad.txt", "db1.mdb", "old.txt"}));
}

TEST_F(TemplatesToolTest, UnwritableFolderFailsCleanly) {
    // The folder's permissions do not stop root, so the failure this test needs could not happen.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write into any folder";
    }
    std::filesystem::create_directory(m_folder / "locked");
    writeFileBytes(m_folder / "list.txt", "a\n");
    // Owner read and execute only, with no write, so the tool can see into locked but cannot
    // create a file there.
    std::filesystem::permissions(m_folder / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto result = run({"import", "list.txt", "locked/db1.mdb"});
    // Write permission is restored right after the run, before any assertion can end the test, so
    // later steps and the folder's removal are not blocked.
    std::filesystem::permissions(m_folder / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.err.empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "locked"));
}

// Writes an Access fixture with rows in the physical order ids 1, 3, 2, 4. Id 3 holds Null and id
// 4 holds an empty string.
TEST_F(TemplatesToolTest, ExportReadsAccessInRunOrderAndSkipsNullWithAWarning) {
    using testsupport::JetValue;
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Access, m_folder / "db1.mdb",
                                {testsupport::templateTable({{1, "one"}, {3, JetValue{}}, {2, "二"}, {4, ""}})});
    const auto result = run({"export", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0);
    // Rows are printed in reverse of the physical order: 4 gives an empty line, 2 gives 二, 3 is
    // skipped, 1 gives one. The empty template still prints as a line, and the run still exits
    // with 0.
    EXPECT_EQ(result.out, "\n二\none\n");
    EXPECT_NE(result.err.find("Null"), std::string::npos) << result.err;
    // The warning must name both Null and the skipped row's id.
    EXPECT_NE(result.err.find("id 3"), std::string::npos) << result.err;
}

TEST_F(TemplatesToolTest, ExportWarnsWhenTheRowsReadDifferFromTheTablesOwnCount) {
    const auto file = m_folder / "db1.mdb";
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Access, file,
                                {testsupport::templateTable({{1, "one"}, {2, "two"}})});
    // The first export is the baseline: with a correct recorded count, standard error stays empty.
    EXPECT_EQ(run({"export", "db1.mdb"}).err, "");
    // The table now claims 7 rows while only 2 can be read. The run still exits with 0 and prints
    // both rows, in reverse order.
    testsupport::setRecordedRowCount(file, 7);
    const auto result = run({"export", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "two\none\n");
    EXPECT_NE(result.err.find("警告"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("db1.mdb"), std::string::npos) << result.err;
    // The warning is expected to quote both counts, recorded 7 and read 2, and to name the file.
    EXPECT_NE(result.err.find("记载有 7 行，实际读出 2 行"), std::string::npos) << result.err;
}

// A template holding a line break cannot be printed as a single line. It is skipped, the other
// rows still print in reverse (c, then a), and the run exits with 1.
TEST_F(TemplatesToolTest, ExportSkipsATemplateWithALineBreakAndFails) {
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Sqlite, m_folder / "db1.mdb",
                                {testsupport::templateTable({{1, "a"}, {2, "two\nlines"}, {3, "c"}})});
    const auto result = run({"export", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "c\na\n");
    EXPECT_NE(result.err.find("换行"), std::string::npos) << result.err;
}

// Three files that export cannot use: one missing, one plain text, and one SQLite database whose
// only table is links. Each error must name the file, and nothing may be printed to standard
// output.
TEST_F(TemplatesToolTest, ExportErrorsNameTheFile) {
    writeFileBytes(m_folder / "notes.txt", "hello\n");
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Sqlite, m_folder / "other.mdb",
                                {testsupport::JetTable{"links", {{"id", testsupport::JetType::Long}}, {}}});
    for (const char* file : {"missing.mdb", "notes.txt", "other.mdb"}) {
        const auto result = run({"export", file});
        EXPECT_EQ(result.exitCode, 1) << file;
        EXPECT_NE(result.err.find(file), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

class UsageTest : public TemplatesToolTest, public testing::WithParamInterface<UsageCase> {};

// A malformed command line exits with 2, unlike the 1 of a run that fails, and points the user to
// --help.
TEST_P(UsageTest, WrongCommandLineExitsWithTwo) {
    const auto result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// Covers an empty command line, an unknown command, an unknown option, too few or too many files
// for each command, and --force given to export.
INSTANTIATE_TEST_SUITE_P(CommandLines, UsageTest,
                         testing::Values(UsageCase{"Nothing", {}}, UsageCase{"UnknownCommand", {"list", "db1.mdb"}},
                                         UsageCase{"UnknownOption", {"export", "--all", "db1.mdb"}},
                                         UsageCase{"ExportWithoutFile", {"export"}},
                                         UsageCase{"ExportTwoFiles", {"export", "a", "b"}},
                                         UsageCase{"ExportWithForce", {"export", "--force", "db1.mdb"}},
                                         UsageCase{"ImportOneFile", {"import", "list.txt"}},
                                         UsageCase{"ImportThreeFiles", {"import", "a", "b", "c"}}),
                         [](const testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.name); });

// --help prints to standard output and exits with 0. It must show both synopses, with every option
// each command accepts.
TEST_F(TemplatesToolTest, HelpExplainsBothCommands) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("export [--json] [--placeholder TEXT] DB"), std::string::npos);
    EXPECT_NE(result.out.find("import [--placeholder TEXT] [--unique] [--force | --append] FILE DB"),
              std::string::npos);
    // The help text must also mention how empty lines and Null values are handled.
    EXPECT_NE(result.out.find("空行"), std::string::npos);
    EXPECT_NE(result.out.find("Null"), std::string::npos);
}

}  // namespace
}  // namespace mervosk::tools
