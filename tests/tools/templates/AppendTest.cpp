// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/tools/templates/TemplatesToolFixture.h"

namespace mervosk::tools {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// AppendTest reuses the templates tool fixture: m_folder, run, runImport, walk, rows, makeStore
// and folderEntries.
class AppendTest : public TemplatesToolTest {};

// The first import creates db1.mdb and the later imports add to it. After second.json the summary
// reports 3 imported and a store of 5 (2 old plus 3 new). walk then lists a, b and c in file
// order.
TEST_F(AppendTest, NewTemplatesAreWalkedAfterTheOldOnesInFileOrder) {
    writeFileBytes(m_folder / "first.txt", "a1/@#$@#$\na2/@#$@#$\n");
    writeFileBytes(m_folder / "second.json", R"(["b1/@#$@#$", "b2/@#$@#$", "b3/@#$@#$"])");
    writeFileBytes(m_folder / "third.txt", "c1/@#$@#$\n");
    ASSERT_EQ(run({"import", "first.txt", "db1.mdb"}).exitCode, 0);
    const auto second = run({"import", "--append", "second.json", "db1.mdb"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // The append summary adds the store's total to the plain import summary. Here none of the
    // three templates lack the placeholder, so the placeholder count is 0.
    EXPECT_EQ(second.err, "导入 3 条；跳过重复 0 条；其中 0 条不含占位符；数据库现有 5 条\n");
    EXPECT_EQ(run({"import", "--append", "third.txt", "db1.mdb"}).exitCode, 0);
    EXPECT_EQ(walk("db1.mdb"),
              (std::vector<std::string>{"a1/@#$@#$", "a2/@#$@#$", "b1/@#$@#$", "b2/@#$@#$", "b3/@#$@#$", "c1/@#$@#$"}));
    // No temporary or backup file may be left beside the store.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"db1.mdb", "first.txt", "second.json", "third.txt"}));
}

// The store is made outside the tool, with an extra note column. A run walks ids in descending
// order, giving 10, 7, -3. New rows therefore take ids below the smallest one, -4 and -5, so they
// come after every old row.
TEST_F(AppendTest, FollowsTheIdsOfAStoreMadeElsewhere) {
    makeStore("db1.mdb",
              "create table seo_url (id integer primary key, p_url text, note text);"
              "insert into seo_url values (10, 'ten', 'x'), (-3, 'minus three', null), (7, 'seven', 'y');");
    writeFileBytes(m_folder / "more.txt", "new 1\nnew 2\n");
    const auto result = run({"import", "--append", "more.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"ten", "seven", "minus three", "new 1", "new 2"}));
    // rows prints id|p_url, which shows the ids the appended templates received.
    EXPECT_EQ(rows("db1.mdb"),
              (std::vector<std::string>{"10|ten", "7|seven", "-3|minus three", "-4|new 1", "-5|new 2"}));
}

// The store holds a and b, and the file has b, c, a, c. Only c is imported. Three are skipped: b
// and a are already in the store, and the second c repeats the first. c has no placeholder, hence
// 1, and the store ends at 3.
TEST_F(AppendTest, UniqueAlsoSkipsWhatTheStoreHolds) {
    writeFileBytes(m_folder / "first.txt", "a\nb\n");
    writeFileBytes(m_folder / "second.txt", "b\nc\na\nc\n");
    ASSERT_EQ(run({"import", "first.txt", "db1.mdb"}).exitCode, 0);
    const auto result = run({"import", "--append", "--unique", "second.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "导入 1 条；跳过重复 3 条；其中 1 条不含占位符；数据库现有 3 条\n");
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"a", "b", "c"}));
}

// An empty store has no smallest id to go below, yet the templates still walk in file order.
TEST_F(AppendTest, ToAnEmptyStoreGivesTheFileOrder) {
    makeStore("db1.mdb", "create table seo_url (id integer primary key, p_url text);");
    writeFileBytes(m_folder / "list.txt", "x\ny\n");
    EXPECT_EQ(run({"import", "--append", "list.txt", "db1.mdb"}).exitCode, 0);
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"x", "y"}));
}

// One store the append must refuse. An empty sql means an Access fixture file is written instead
// of an SQLite store.
struct FailureCase {
    const char* name;
    std::string sql;  ///< makes the store; empty: an Access file
    std::string errContains;
};

// gtest prints the case by its name instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class AppendFailureTest : public AppendTest, public testing::WithParamInterface<FailureCase> {};

// Every refused append exits 1, and its message names both the cause and the store. The store must
// keep its exact bytes, and no other file may appear.
TEST_P(AppendFailureTest, LeavesTheOldStoreByteForByte) {
    if (GetParam().sql.empty()) {
        testsupport::writeFixtureDb(testsupport::FixtureFormat::Access, m_folder / "db1.mdb",
                                    {testsupport::templateTable({{1, "one"}})});
    } else {
        makeStore("db1.mdb", GetParam().sql);
    }
    // The file is compared with == inside EXPECT_TRUE, which prints no file contents when it
    // fails.
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    writeFileBytes(m_folder / "list.txt", "new/@#$@#$\nnext/@#$@#$\n");
    const auto result = run({"import", "--append", "list.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(GetParam().errContains), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("db1.mdb"), std::string::npos) << result.err;
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"db1.mdb", "list.txt"}));
}

// Cases in order: an Access file; a NOT NULL column the new rows leave empty, so SQLite refuses
// the insert; no seo_url table; a null id; and a smallest id of -9223372036854775807. In that last
// case the two new rows would need two ids below it, but only -9223372036854775808 exists there.
// The text-id cases follow, described by their own notes.
INSTANTIATE_TEST_SUITE_P(
    Stores, AppendFailureTest,
    testing::Values(FailureCase{"AccessFile", "", "Access"},
                    FailureCase{"RowsRefuseTheInsert",
                                "create table seo_url (id integer primary key, p_url text, owner text not null);"
                                "insert into seo_url values (1, 'old', 'me');",
                                "NOT NULL"},
                    FailureCase{"NoTemplateTable", "create table links (id integer, url text);", "seo_url"},
                    FailureCase{"NullIdsComeLast",
                                "create table seo_url (id integer, p_url text);"
                                "insert into seo_url values (1, 'a'), (null, 'b');",
                                "Null"},
                    FailureCase{"NoIdBelowTheSmallest",
                                "create table seo_url (id integer primary key, p_url text);"
                                "insert into seo_url values (-9223372036854775807, 'lowest');",
                                "id"},
                    // Texts compare by their bytes: the new ids '2' and '1' would go before and after '10'.
                    FailureCase{"TextIdsThatNewIdsCannotFollow",
                                "create table seo_url (id text, p_url text);"
                                "insert into seo_url values ('10', 'a'), ('9', 'b');",
                                "顺序"},
                    // The same, where the new templates happen to repeat the old ones.
                    FailureCase{"TextIdsWithTheSameTemplates",
                                "create table seo_url (id text, p_url text);"
                                "insert into seo_url values ('10', 'next/@#$@#$'), ('9', 'new/@#$@#$');",
                                "顺序"}),
    [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// Faults in the list exit 2 and are found before the store is touched. marker.json uses [DOMAIN]
// without --placeholder, and broken.json holds a number.
TEST_F(AppendTest, RefusedListLeavesTheStoreUntouched) {
    writeFileBytes(m_folder / "first.txt", "a/@#$@#$\n");
    ASSERT_EQ(run({"import", "first.txt", "db1.mdb"}).exitCode, 0);
    const std::string before = readFileBytes(m_folder / "db1.mdb");
    writeFileBytes(m_folder / "marker.json", R"(["b/[DOMAIN]"])");
    writeFileBytes(m_folder / "broken.json", R"(["b", 2])");
    EXPECT_EQ(run({"import", "--append", "marker.json", "db1.mdb"}).exitCode, 2);
    EXPECT_EQ(run({"import", "--append", "broken.json", "db1.mdb"}).exitCode, 2);
    EXPECT_TRUE(readFileBytes(m_folder / "db1.mdb") == before);
}

// --append never creates a store. A file that is not SQLite is refused and left unchanged, and
// nothing new is written beside it.
TEST_F(AppendTest, NeedsAnExistingStore) {
    writeFileBytes(m_folder / "list.txt", "a\n");
    writeFileBytes(m_folder / "notes.txt", "not a database\n");
    const auto missing = run({"import", "--append", "list.txt", "db1.mdb"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("找不到数据库文件"), std::string::npos) << missing.err;
    const auto notAStore = run({"import", "--append", "list.txt", "notes.txt"});
    EXPECT_EQ(notAStore.exitCode, 1);
    EXPECT_NE(notAStore.err.find("不是 SQLite 数据库文件"), std::string::npos) << notAStore.err;
    EXPECT_EQ(readFileBytes(m_folder / "notes.txt"), "not a database\n");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"list.txt", "notes.txt"}));
}

// One list for a round trip through import, JSON export and import again.
struct RoundTripCase {
    const char* name;
    std::string list;
    std::vector<std::string> placeholder;  ///< the option, for both directions
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonRoundTripTest : public AppendTest, public testing::WithParamInterface<RoundTripCase> {};

// a.mdb is built from the list, exported as JSON with the same option, and the export is imported
// into b.mdb. The rows and the raw bytes must match. So the export must restore the marker and
// keep every escape, and import must write identical files for identical input.
TEST_P(JsonRoundTripTest, ExportedListImportsToTheSameStore) {
    const auto& option = GetParam().placeholder;
    writeFileBytes(m_folder / "list.json", GetParam().list);
    ASSERT_EQ(runImport(option, "list.json", "a.mdb").exitCode, 0);

    // The arguments become export, --json, then the placeholder option if any, then a.mdb.
    std::vector<std::string> exportJson{"export", "--json"};
    exportJson.insert(exportJson.end(), option.begin(), option.end());
    exportJson.push_back("a.mdb");
    const auto exported = run(exportJson);
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // An empty stderr shows the export warned about nothing for these lists.
    EXPECT_EQ(exported.err, "");
    writeFileBytes(m_folder / "exported.json", exported.out);

    ASSERT_EQ(runImport(option, "exported.json", "b.mdb").exitCode, 0);
    EXPECT_EQ(rows("b.mdb"), rows("a.mdb"));
    EXPECT_TRUE(readFileBytes(m_folder / "b.mdb") == readFileBytes(m_folder / "a.mdb"));
}

// The cases cover quotes and backslashes, an empty template, a line break, a tab, a control
// character, non-BMP text, the [DOMAIN] marker in both directions, and an empty array.
INSTANTIATE_TEST_SUITE_P(
    Lists, JsonRoundTripTest,
    testing::Values(RoundTripCase{"Plain", R"(["http://a.test/?q=@#$@#$", "http://b.test/@#$@#$/x"])", {}},
                    RoundTripCase{"EscapesEmptyAndLineBreaks",
                                  R"(["q=\"x\"\\y/@#$@#$", "", "two\nlines/@#$@#$", "tab\there", "\u0001"])",
                                  {}},
                    RoundTripCase{"ChineseAndNonBmp", R"(["http://搜索.example.net/?词=@#$@#$ 😀"])", {}},
                    RoundTripCase{"BrowserToolMarker",
                                  R"(["http://a.test/?u=[DOMAIN]", "http://b.test/[DOMAIN]/[DOMAIN]"])",
                                  {"--placeholder", "[DOMAIN]"}},
                    RoundTripCase{"EmptyList", "[]", {}}),
    [](const testing::TestParamInfo<RoundTripCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::tools
