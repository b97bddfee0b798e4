// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/TemplateStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/os/ExecutableDir.h"
#include "tests/db/fixture/FixtureDb.h"
#include "tests/db/fixture/Jet3Fixture.h"
#include "tests/db/fixture/QuietStderr.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::submission {
namespace {

using testsupport::FixtureFormat;
using testsupport::JetColumn;
using testsupport::JetTable;
using testsupport::JetType;
using testsupport::JetValue;
using testsupport::TempFolder;
using testsupport::templateTable;
using testsupport::writeFixtureDb;

// A default-constructed JetValue is a Null cell, used for ids and templates alike.
const JetValue null{};

/// What walking a list gives: a template, or nullopt where currentTemplate fails.
using Walk = std::vector<std::optional<std::string>>;

// A StoreError from a single row is recorded as nullopt and the walk still calls next(). This is
// how the cases below show that a bad row fails alone and does not stop the list. Any other
// exception escapes and fails the test.
Walk walkAll(TemplateStore& store) {
    Walk walk;
    while (!store.atEnd()) {
        try {
            walk.emplace_back(store.currentTemplate());
        } catch (const StoreError&) {
            walk.emplace_back(std::nullopt);
        }
        store.next();
    }
    return walk;
}

// The name goes into the generated test name, the tables are written as the fixture file, and
// expected is the walk in run order.
struct ListCase {
    std::string name;
    std::vector<JetTable> tables;
    Walk expected;
};

std::vector<ListCase> listCases() {
    // longText is 3000 single-byte characters. longChinese is 1500 copies of a character that
    // takes several bytes in UTF-8, so a read that cuts by bytes or by characters would show up.
    const std::string longText(3000, 'x');
    std::string longChinese;
    for (int i = 0; i < 1500; ++i) {
        longChinese += "链";
    }
    // Each expected walk runs from the largest id down. In TextIdsSortAsText the ids compare as
    // strings, so "b" > "a" > "9" > "10". In EmptyTextIsAnEmptyTemplateNotNull, id 2 is Null and
    // comes first as nullopt, then id 1 gives "". In LongMemoTemplatesComeBackWhole the walk is id
    // 4 Null, then "", longChinese and longText.
    return {
        {"IdsOneTwoThreeComeThreeTwoOne", {templateTable({{1, "a"}, {2, "b"}, {3, "c"}})}, {"c", "b", "a"}},
        {"IdsInAnyFileOrderComeLargestFirst", {templateTable({{2, "b"}, {3, "c"}, {1, "a"}})}, {"c", "b", "a"}},
        {"NumberIdsSortByValueNotText",
         {templateTable({{10, "ten"}, {9, "nine"}, {100, "hundred"}})},
         {"hundred", "ten", "nine"}},
        {"NegativeAndZeroIds", {templateTable({{0, "zero"}, {-5, "minus"}, {7, "seven"}})}, {"seven", "zero", "minus"}},
        {"TextIdsSortAsText",
         {JetTable{"seo_url",
                   {{"id", JetType::Text}, {"p_url", JetType::Text}},
                   {{"10", "t10"}, {"9", "t9"}, {"b", "tb"}, {"a", "ta"}}}},
         {"tb", "ta", "t9", "t10"}},
        {"NullIdsComeLast", {templateTable({{null, "nullid"}, {1, "one"}, {2, "two"}})}, {"two", "one", "nullid"}},
        {"EmptyTableGivesNoRows", {templateTable({})}, {}},
        {"NullTemplateFailsOnlyItsRow", {templateTable({{1, "a"}, {2, null}, {3, "c"}})}, {"c", std::nullopt, "a"}},
        {"EmptyTextIsAnEmptyTemplateNotNull", {templateTable({{1, ""}, {2, null}})}, {std::nullopt, ""}},
        {"MissingTemplateColumnFailsEveryRow",
         {JetTable{"seo_url", {{"id", JetType::Long}, {"url", JetType::Text}}, {{1, "a"}, {2, "b"}}}},
         {std::nullopt, std::nullopt}},
        {"ExtraColumnsAreIgnored",
         {JetTable{
             "seo_url",
             {{"title", JetType::Text},
              {"id", JetType::Long},
              {"note", JetType::Memo},
              {"p_url", JetType::Text},
              {"hits", JetType::Long}},
             {{"t1", 1, "n1", "http://a.example.com/?q=@#$@#$", 5}, {null, 2, null, "http://b.example.org/", null}}}},
         {"http://b.example.org/", "http://a.example.com/?q=@#$@#$"}},
        {"ChineseTextComesBackExactly",
         {templateTable({{1, "http://www.example.com/搜索?词=@#$@#$&类=外链"}, {2, "中文，全角标点！"}})},
         {"中文，全角标点！", "http://www.example.com/搜索?词=@#$@#$&类=外链"}},
        {"LongMemoTemplatesComeBackWhole",
         {JetTable{"seo_url",
                   {{"id", JetType::Long}, {"p_url", JetType::Memo}},
                   {{1, longText}, {2, longChinese}, {3, ""}, {4, null}}}},
         {std::nullopt, "", longChinese, longText}},
        {"NumberTemplateReadsAsItsText",
         {JetTable{"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Long}}, {{1, 42}, {2, -7}}}},
         {"-7", "42"}},
        {"NamesMatchWithoutRegardToCase",
         {JetTable{"SEO_URL", {{"ID", JetType::Long}, {"P_Url", JetType::Text}}, {{1, "a"}, {2, "b"}}}},
         {"b", "a"}},
        {"OtherTablesAreLeftAlone",
         {JetTable{"seo_url_old", {{"id", JetType::Long}, {"p_url", JetType::Text}}, {{9, "old"}}},
          templateTable({{1, "new"}})},
         {"new"}},
    };
}

// Every ListCase is paired with each fixture format, so every case runs once against Access and
// once against SQLite.
class TemplateListTest : public testing::TestWithParam<std::tuple<FixtureFormat, ListCase>> {};

// The calls come in the order the store expects: open the file, open the list, count, walk, close
// the list. Closing the list must leave the database open.
TEST_P(TemplateListTest, WalksInDescendingIdOrder) {
    const auto& [format, testCase] = GetParam();
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    writeFixtureDb(format, file, testCase.tables);

    TemplateStore store(file);
    store.open();
    EXPECT_TRUE(store.isOpen());
    store.openTemplateList();
    // count() must equal the number of rows walked, including rows whose template read fails.
    EXPECT_EQ(store.count(), static_cast<std::int64_t>(testCase.expected.size()));
    EXPECT_EQ(walkAll(store), testCase.expected);
    EXPECT_TRUE(store.atEnd());
    store.closeTemplateList();
    EXPECT_TRUE(store.isOpen());
}

// The result is formatName's text, an underscore and the case name. GoogleTest accepts only
// letters, digits and underscores in parameter names, so case names must stick to those.
std::string caseName(const testing::TestParamInfo<std::tuple<FixtureFormat, ListCase>>& info) {
    return testsupport::formatName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

// Combine makes 2 formats × 16 cases, which is 32 instantiations.
INSTANTIATE_TEST_SUITE_P(BothFormats, TemplateListTest,
                         testing::Combine(testing::Values(FixtureFormat::Access, FixtureFormat::Sqlite),
                                          testing::ValuesIn(listCases())),
                         caseName);

// Cases that need more than one list: each runs for both formats.
class TemplateStoreTest : public testing::TestWithParam<FixtureFormat> {
protected:
    FixtureFormat format() const { return GetParam(); }
    // GoogleTest builds a new fixture for each test, so every test gets its own empty folder.
    TempFolder m_folder;
};

// In run order the Null template (id 2) comes first, so the failure is at row position 1. A failed
// read must not move the position, and the next row must still read normally.
TEST_P(TemplateStoreTest, FailedRowKeepsPositionAndTellsWhichRow) {
    const auto file = m_folder / "db1.mdb";
    writeFixtureDb(format(), file, {templateTable({{1, "a"}, {2, null}})});
    TemplateStore store(file);
    store.openTemplateList();
    try {
        (void)store.currentTemplate();
        FAIL() << "a Null template was read";
    } catch (const StoreError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        // The row marker carries the 1-based position in run order, not the id. Here both happen
        // to involve a first row, but the position is 1 because id 2 is walked first.
        EXPECT_NE(message.find("第 1 行"), std::string::npos) << message;
        EXPECT_NE(message.find("Null"), std::string::npos) << message;
    }
    // A second read of the same row fails again, which shows the first failure did not advance.
    EXPECT_THROW((void)store.currentTemplate(), StoreError);
    store.next();
    EXPECT_EQ(store.currentTemplate(), "a");
}

// A missing p_url column lets the list open and fails only when a row is read. A missing id
// column, in contrast, fails when the list is opened.
TEST_P(TemplateStoreTest, MissingColumnMessageNamesColumnAndFile) {
    const auto file = m_folder / "db1.mdb";
    writeFixtureDb(format(), file, {JetTable{"seo_url", {{"id", JetType::Long}}, {{1}}}});
    TemplateStore store(file);
    store.openTemplateList();
    try {
        (void)store.currentTemplate();
        FAIL() << "a missing column was read";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), ("数据库 " + file.string() + " 的表 seo_url 中没有列 p_url").c_str());
    }
}

// open() succeeds because the file is a valid database. The missing table is reported only when
// the list is opened.
TEST_P(TemplateStoreTest, MissingTableFailsOpeningTheList) {
    const auto file = m_folder / "db1.mdb";
    writeFixtureDb(format(), file, {JetTable{"links", {{"id", JetType::Long}, {"p_url", JetType::Text}}, {{1, "a"}}}});
    TemplateStore store(file);
    store.open();
    try {
        store.openTemplateList();
        FAIL() << "a list without its table was opened";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), ("数据库 " + file.string() + " 中没有表 seo_url").c_str());
    }
    // After the failed open no list exists, so count() throws rather than reporting zero.
    EXPECT_THROW((void)store.count(), StoreError);
}

TEST_P(TemplateStoreTest, MissingIdColumnFailsOpeningTheList) {
    const auto file = m_folder / "db1.mdb";
    writeFixtureDb(format(), file, {JetTable{"seo_url", {{"p_url", JetType::Text}}, {{"a"}}}});
    TemplateStore store(file);
    EXPECT_THROW(store.openTemplateList(), StoreError);
}

// A failed open() must not leave the store stuck. Once the file exists, openTemplateList opens it
// without an explicit open() call.
TEST_P(TemplateStoreTest, MissingFileThenPutInPlaceOpensWithTheNextList) {
    const auto file = m_folder / "db1.mdb";
    TemplateStore store(file);
    try {
        store.open();
        FAIL() << "a missing file was opened";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), ("找不到数据库文件：" + file.string()).c_str());
    }
    EXPECT_FALSE(store.isOpen());
    // Opening the list while the file is still missing fails in the same way and leaves the store
    // closed.
    EXPECT_THROW(store.openTemplateList(), StoreError);
    EXPECT_FALSE(store.isOpen());

    writeFixtureDb(format(), file, {templateTable({{1, "a"}, {2, "b"}})});
    store.openTemplateList();
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(walkAll(store), (Walk{"b", "a"}));
}

TEST_P(TemplateStoreTest, FolderWithSpacesChineseAndUriCharactersWorks) {
    // The folder names hold spaces, Chinese, and characters such as ?, #, %20, & and ; that have
    // meaning in a SQLite file: URI. A path passed on without escaping would open the wrong file.
    const auto folder = m_folder / "我的 外链 工具 ?#%20&=;" / "子 目录";
    std::filesystem::create_directories(folder);
    const auto file = folder / "db1.mdb";
    writeFixtureDb(format(), file, {templateTable({{1, "a"}, {2, "中"}})});
    TemplateStore store(file);
    store.open();
    store.openTemplateList();
    EXPECT_EQ(walkAll(store), (Walk{"中", "a"}));
}

// The store stays open across the two lists. The second list must reread the file and not reuse
// rows or a count from the first.
TEST_P(TemplateStoreTest, NextListSeesRowsWrittenInTheMeantime) {
    const auto file = m_folder / "db1.mdb";
    writeFixtureDb(format(), file, {templateTable({{1, "a"}, {2, "b"}})});
    TemplateStore store(file);
    store.open();
    store.openTemplateList();
    EXPECT_EQ(store.count(), 2);
    store.closeTemplateList();

    writeFixtureDb(format(), file, {templateTable({{1, "a"}, {2, "b"}, {3, "c"}})});
    store.openTemplateList();
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(walkAll(store), (Walk{"c", "b", "a"}));
}

// Three full open/walk/close runs must leave the bytes and the modification time unchanged. The
// list includes a Null template, so the failing path is exercised too.
TEST_P(TemplateStoreTest, ReadingNeverChangesTheFile) {
    const auto file = m_folder / "db1.mdb";
    writeFixtureDb(format(), file, {templateTable({{1, "a"}, {2, null}, {3, "中文"}})});
    const std::string before = testsupport::readFileBytes(file);
    const auto modified = std::filesystem::last_write_time(file);
    for (int run = 0; run < 3; ++run) {
        TemplateStore store(file);
        store.open();
        store.openTemplateList();
        (void)walkAll(store);
        store.closeTemplateList();
    }
    EXPECT_EQ(testsupport::readFileBytes(file), before);
    EXPECT_EQ(std::filesystem::last_write_time(file), modified);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The directory listing must hold only the database, with nothing created beside it.
    EXPECT_EQ(names, std::vector<std::string>{"db1.mdb"});  // no journal or lock file left behind
}

TEST_P(TemplateStoreTest, ManyRowsAreCountedExactlyAndWalkedInOrder) {
    const auto file = m_folder / "db1.mdb";
    std::vector<std::pair<JetValue, JetValue>> rows;
    // 7919 shares no factor with 20000, so i * 7919 % 20000 + 1 over i = 1..20000 hits every id
    // from 1 to 20000 exactly once, in scrambled order. For example, i = 1 gives id 7920.
    constexpr int total = 20000;
    for (int i = 1; i <= total; ++i) {
        rows.emplace_back((i * 7919) % total + 1, "http://www.example.com/" + std::to_string((i * 7919) % total + 1));
    }
    writeFixtureDb(format(), file, {templateTable(rows)});
    TemplateStore store(file);
    store.openTemplateList();
    ASSERT_EQ(store.count(), total);
    // ASSERT stops at the first wrong row, so a mismatch reports once instead of 20000 times.
    for (int expected = total; expected >= 1; --expected) {
        ASSERT_FALSE(store.atEnd());
        ASSERT_EQ(store.currentTemplate(), "http://www.example.com/" + std::to_string(expected));
        store.next();
    }
    EXPECT_TRUE(store.atEnd());
}

// Damaged copies of a valid file: a list opens and walks, or a StoreError tells what went wrong; nothing
// else escapes and nothing crashes.
TEST_P(TemplateStoreTest, DamagedFilesEndInAStoreErrorAtWorst) {
    // Ids 9, 18, 27 and 36 get Null templates, so the damaged files also reach the per-row failure
    // path.
    const auto good = m_folder / "good.mdb";
    std::vector<std::pair<JetValue, JetValue>> rows;
    for (int id = 1; id <= 40; ++id) {
        rows.emplace_back(id, id % 9 == 0 ? null : JetValue("http://example.com/" + std::to_string(id) + "?@#$@#$"));
    }
    writeFixtureDb(format(), good, {templateTable(rows)});
    const std::string original = testsupport::readFileBytes(good);
    const auto file = m_folder / "db1.mdb";
    // A fixed seed makes the 500 damaged copies the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(8);
    int opened = 0;
    testsupport::QuietStderr quiet;
    for (int mutant = 0; mutant < 500; ++mutant) {
        testsupport::writeFileBytes(file, testsupport::damagedCopy(original, random));
        TemplateStore store(file);
        try {
            store.openTemplateList();
            // A copy counts as opened once the list opens. The walk may still fail on single rows,
            // which walkAll absorbs, but any exception other than StoreError fails the test.
            ++opened;
            (void)walkAll(store);
        } catch (const StoreError& e) {
            // Every StoreError from a damaged file must name the file.
            ASSERT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    // At least one copy has to stay readable, or the loop would only ever test the error path.
    EXPECT_GT(opened, 0);
}

// The format name alone serves as the parameter name.
INSTANTIATE_TEST_SUITE_P(BothFormats, TemplateStoreTest, testing::Values(FixtureFormat::Access, FixtureFormat::Sqlite),
                         [](const testing::TestParamInfo<FixtureFormat>& p) {
                             return testsupport::formatName(p.param);
                         });

TEST(TemplateStore, ReadsAChineseAccess97Store) {
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    testsupport::writeChineseJet3Store(file);
    TemplateStore store(file);
    store.open();
    store.openTemplateList();
    const std::vector<std::string> written = testsupport::chineseTemplates();
    EXPECT_EQ(store.count(), 3);
    // The three templates come back in reverse of the order chineseTemplates() lists them.
    EXPECT_EQ(walkAll(store), (Walk{written[2], written[1], written[0]}));
    store.closeTemplateList();
}

// The sink is set before any list opens. The first open of a consistent file must not warn.
TEST(TemplateStore, WarnsWhenTheListHoldsFewerRowsThanTheTableRecords) {
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    writeFixtureDb(FixtureFormat::Access, file, {templateTable({{1, "a"}, {2, "b"}})});
    TemplateStore store(file);
    std::vector<std::string> warnings;
    store.setWarningSink([&](const std::string& warning) { warnings.push_back(warning); });
    store.openTemplateList();
    EXPECT_TRUE(warnings.empty());
    // The table's recorded row count is changed to 3 while only 2 rows exist. count() then reports
    // the rows actually read, and exactly one warning carries the file and both numbers.
    testsupport::setRecordedRowCount(file, 3);
    store.openTemplateList();
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(walkAll(store), (Walk{"b", "a"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("记载有 3 行，实际读出 2 行"), std::string::npos) << warnings[0];
}

// SQLite-only: another program changing or holding the file.
class SqliteSharingTest : public testing::Test {
protected:
    void SetUp() override {
        writeFixtureDb(FixtureFormat::Sqlite, m_file, {templateTable({{1, "a"}, {2, "b"}})});
        // m_other is a second SQLite connection that acts as another program working on the same
        // file.
        ASSERT_EQ(sqlite3_open(m_file.c_str(), &m_other), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(m_other); }
    // exec asserts SQLITE_OK, so a write blocked by a lock the store still holds fails the test.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    TempFolder m_folder;
    // m_file is built from m_folder, which works only because m_folder is declared, and so
    // constructed, first.
    std::filesystem::path m_file = m_folder / "db1.mdb";
    sqlite3* m_other = nullptr;
};

// The insert has to succeed while the list is open. The open list still reports the two rows it
// started with, and only a new list sees "c".
TEST_F(SqliteSharingTest, OpenListIsASnapshotAndTheNextListSeesNewRows) {
    TemplateStore store(m_file);
    store.openTemplateList();
    exec("insert into seo_url values (3, 'c')");
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(walkAll(store), (Walk{"b", "a"}));
    store.closeTemplateList();
    store.openTemplateList();
    EXPECT_EQ(walkAll(store), (Walk{"c", "b", "a"}));
}

// The other connection holds a read transaction the whole time. Afterwards its insert and commit
// must still succeed.
TEST_F(SqliteSharingTest, ReadsWhileAnotherProgramHoldsAReadTransaction) {
    exec("begin; select count(*) from seo_url;");
    TemplateStore store(m_file);
    store.openTemplateList();
    EXPECT_EQ(walkAll(store), (Walk{"b", "a"}));
    exec("insert into seo_url values (3, 'c'); commit;");  // and the store did not lock the other program out
}

TEST_F(SqliteSharingTest, ReadsWhileAnotherProgramIsInTheMiddleOfWriting) {
    // begin immediate takes a write lock and leaves an insert uncommitted. The store must still
    // open its list and see only the committed rows.
    exec("begin immediate; insert into seo_url values (3, 'c');");
    TemplateStore store(m_file);
    store.openTemplateList();
    EXPECT_EQ(walkAll(store), (Walk{"b", "a"}));  // what was committed when the list opened
    exec("commit;");
}

// open() runs before the file is replaced by a rename. The list must then read the replacement's
// single row "e".
TEST_F(SqliteSharingTest, ReadsTheFileAsAnotherProgramReplacedIt) {
    TemplateStore store(m_file);
    store.open();
    const auto replacement = m_folder / "new.mdb";
    writeFixtureDb(FixtureFormat::Sqlite, replacement, {templateTable({{5, "e"}})});
    std::filesystem::rename(replacement, m_file);
    store.openTemplateList();
    EXPECT_EQ(walkAll(store), (Walk{"e"}));
}

// The cases are a text file, an empty file, a file holding only the first bytes of the SQLite
// header, and 4096 NUL bytes. None may be accepted as either format.
TEST(TemplateStore, NotADatabaseIsRefusedNamingTheFile) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"text.mdb", "http://www.example.com/?q=@#$@#$\n"},
        {"empty.mdb", ""},
        {"short.mdb", "SQLite"},
        {"nul.mdb", std::string(4096, '\0')},
    };
    for (const auto& f : files) {
        const auto file = folder / f.name;
        testsupport::writeFileBytes(file, f.bytes);
        TemplateStore store(file);
        try {
            store.open();
            ADD_FAILURE() << f.name << " was opened";
        } catch (const StoreError& e) {
            EXPECT_STREQ(e.what(), (file.string() + " 不是数据库文件（既不是 Access 也不是 SQLite）").c_str());
        }
        EXPECT_FALSE(store.isOpen());
        EXPECT_THROW(store.openTemplateList(), StoreError);
        // A refused file must be left byte for byte as it was.
        EXPECT_EQ(testsupport::readFileBytes(file), f.bytes);
    }
}

// A directory at the database path must fail in open() instead of being taken as a file.
TEST(TemplateStore, FolderInPlaceOfTheFileIsRefused) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "db1.mdb");
    TemplateStore store(folder / "db1.mdb");
    EXPECT_THROW(store.open(), StoreError);
}

// count, atEnd, currentTemplate and next all need an open list, both before the first list and
// after one is closed. Closing when no list is open does nothing.
TEST(TemplateStore, CallsWithoutAnOpenListThrow) {
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    writeFixtureDb(FixtureFormat::Sqlite, file, {templateTable({{1, "a"}})});
    TemplateStore store(file);
    EXPECT_THROW((void)store.count(), StoreError);
    EXPECT_THROW((void)store.atEnd(), StoreError);
    EXPECT_THROW((void)store.currentTemplate(), StoreError);
    EXPECT_THROW(store.next(), StoreError);
    store.openTemplateList();
    store.closeTemplateList();
    EXPECT_THROW((void)store.count(), StoreError);
    EXPECT_NO_THROW(store.closeTemplateList());
}

// At the end, next() throws and the store stays at the end.
TEST(TemplateStore, PastTheEndNeitherReadsNorMoves) {
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    writeFixtureDb(FixtureFormat::Sqlite, file, {templateTable({{1, "a"}})});
    TemplateStore store(file);
    store.openTemplateList();
    store.next();
    EXPECT_TRUE(store.atEnd());
    EXPECT_THROW((void)store.currentTemplate(), StoreError);
    EXPECT_THROW(store.next(), StoreError);
    EXPECT_TRUE(store.atEnd());
}

// Opening the list again while one is half walked starts over at the highest id.
TEST(TemplateStore, ReopeningTheListStartsAgainAtTheFirstRow) {
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    writeFixtureDb(FixtureFormat::Sqlite, file, {templateTable({{1, "a"}, {2, "b"}})});
    TemplateStore store(file);
    store.openTemplateList();
    store.next();
    store.openTemplateList();
    EXPECT_EQ(store.currentTemplate(), "b");
}

// SQLite lets p_url hold an integer, a real and a blob despite its declared type. Each must come
// back as text: the integer as "12", the real as "2.5", and the blob as the text the expectation
// gives.
TEST(TemplateStore, SqliteNumberAndRealTemplatesReadAsText) {
    TempFolder folder;
    const auto file = folder / "db1.mdb";
    writeFixtureDb(FixtureFormat::Sqlite, file,
                   {JetTable{"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Long}}, {}}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "insert into seo_url values (1, 12), (2, 2.5), (3, x'616263')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    TemplateStore store(file);
    store.openTemplateList();
    EXPECT_EQ(walkAll(store), (Walk{"abc", "2.5", "12"}));
}

// Building a store from the default path must not open it.
TEST(TemplateStore, DefaultFileIsDb1BesideTheExecutable) {
    EXPECT_EQ(TemplateStore::defaultFile(), os::executableDir() / "db1.mdb");
    TemplateStore store(TemplateStore::defaultFile());
    EXPECT_EQ(store.file(), os::executableDir() / "db1.mdb");
    EXPECT_FALSE(store.isOpen());
}

TEST(TemplateStore, BundledSampleBesideTheExecutableHoldsPlaceholderTemplates) {
    TemplateStore store(TemplateStore::defaultFile());
    store.open();
    store.openTemplateList();
    EXPECT_GT(store.count(), 0);
    for (; !store.atEnd(); store.next()) {
        const std::string text = store.currentTemplate();
        EXPECT_TRUE(text.starts_with("http://")) << text;
        EXPECT_NE(text.find("@#$@#$"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace mervosk::submission
