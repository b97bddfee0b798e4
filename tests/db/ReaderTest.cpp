// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/RowCountCheck.h"
#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::db {
namespace {

using testsupport::FixtureFormat;
using testsupport::JetTable;
using testsupport::JetType;
using testsupport::JetValue;

// A default JetValue is a null cell; mixedTable puts it next to empty strings so that null and ""
// can be told apart.
const JetValue null{};

// p_url and note each hold a null, an empty text and a non-empty text across ids 1 to 3, and id 3
// carries a non-ASCII p_url.
JetTable mixedTable() {
    return {"seo_url",
            {{"id", JetType::Long}, {"p_url", JetType::Text}, {"note", JetType::Memo}},
            {{1, "", null}, {2, null, "memo"}, {3, "中", ""}}};
}

// Each test runs once on an Access fixture and once on a SQLite fixture holding the same tables,
// so both readers must give the same snapshot.
class ReaderTest : public testing::TestWithParam<FixtureFormat> {
protected:
    // The file is always named db1.mdb, even for SQLite, so the reader has to be picked from the
    // bytes rather than from the name.
    std::filesystem::path write(const std::vector<JetTable>& tables) {
        const auto file = m_folder / "db1.mdb";
        testsupport::writeFixtureDb(GetParam(), file, tables);
        return file;
    }
    DatabaseFormat expectedFormat() const {
        return GetParam() == FixtureFormat::Access ? DatabaseFormat::Access : DatabaseFormat::Sqlite;
    }
    testsupport::TempFolder m_folder;
};

TEST_P(ReaderTest, PicksTheReaderFromTheFile) {
    const auto db = openDatabase(write({mixedTable()}));
    EXPECT_EQ(db->format(), expectedFormat());
}

TEST_P(ReaderTest, SnapshotKeepsColumnsKindsAndNulls) {
    const auto db = openDatabase(write({mixedTable()}));
    // Descending by id, row 0 is id 3 and row 2 is id 1; column indexes 0, 1 and 2 follow the
    // declared order id, p_url, note.
    const TableSnapshot table = db->readTableDescending("seo_url", "id");
    EXPECT_EQ(table.columns(), (std::vector<std::string>{"id", "p_url", "note"}));
    ASSERT_EQ(table.rowCount(), 3u);

    EXPECT_EQ(table.at(0, 0).kind(), ValueView::Kind::Integer);
    EXPECT_EQ(table.at(0, 0).integerValue(), 3);
    EXPECT_EQ(table.at(0, 1).kind(), ValueView::Kind::Text);
    EXPECT_EQ(table.at(0, 1).bytes(), "中");
    EXPECT_EQ(table.at(0, 2).kind(), ValueView::Kind::Text);
    // An empty Memo reads back as Text with no bytes, not as null.
    EXPECT_EQ(table.at(0, 2).bytes(), "");

    EXPECT_EQ(table.at(1, 0).integerValue(), 2);
    EXPECT_TRUE(table.at(1, 1).isNull());
    EXPECT_EQ(table.at(1, 2).bytes(), "memo");

    EXPECT_EQ(table.at(2, 0).integerValue(), 1);
    EXPECT_EQ(table.at(2, 1).kind(), ValueView::Kind::Text);
    EXPECT_EQ(table.at(2, 1).bytes(), "");
    EXPECT_TRUE(table.at(2, 2).isNull());
}

TEST_P(ReaderTest, MissingTableAndKeyColumnAreTold) {
    const auto db = openDatabase(write({mixedTable()}));
    try {
        // A missing table and a missing sort column get separate kinds, so a caller can tell which
        // of the two names was wrong.
        db->readTableDescending("links", "id");
        FAIL() << "read a missing table";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NoSuchTable);
    }
    try {
        db->readTableDescending("seo_url", "rank");
        FAIL() << "sorted by a missing column";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NoSuchColumn);
    }
}

TEST_P(ReaderTest, NamesOutsidePlainIdentifiersAreRefused) {
    const auto db = openDatabase(write({mixedTable()}));
    // A name containing a bracket, a semicolon or a comment sign is refused with
    // std::invalid_argument, not reported as a DbError the way a missing table is.
    EXPECT_THROW(db->readTableDescending("seo_url] order by 1; --", "id"), std::invalid_argument);
}

TEST_P(ReaderTest, EachReadSeesTheFileAsItIsThen) {
    const auto file = write({mixedTable()});
    // The same db object is used for both reads, so it must read the file again on each call
    // rather than keep what it saw at openDatabase.
    const auto db = openDatabase(file);
    EXPECT_EQ(db->readTableDescending("seo_url", "id").rowCount(), 3u);
    // The SQLite file is changed through a second connection. The Access fixture is instead
    // rewritten whole with a fourth row (4, "d", null).
    if (GetParam() == FixtureFormat::Sqlite) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "insert into seo_url values (4, 'd', null)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    } else {
        JetTable more = mixedTable();
        more.rows.push_back({4, "d", null});
        testsupport::writeFixtureDb(GetParam(), file, {more});
    }
    EXPECT_EQ(db->readTableDescending("seo_url", "id").rowCount(), 4u);
}

TEST_P(ReaderTest, ReadingLeavesTheBytesAsTheyWere) {
    const auto file = write({mixedTable()});
    const std::string before = testsupport::readFileBytes(file);
    // Three separate rounds, each with a fresh reader, after which the file must be byte-for-byte
    // unchanged, so no round may write anything to it.
    for (int i = 0; i < 3; ++i) {
        openDatabase(file)->readTableDescending("seo_url", "id");
    }
    EXPECT_EQ(testsupport::readFileBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, ReaderTest, testing::Values(FixtureFormat::Access, FixtureFormat::Sqlite),
                         [](const testing::TestParamInfo<FixtureFormat>& p) {
                             // Test names come from formatName, so each test shows which format it
                             // ran on.
                             return testsupport::formatName(p.param);
                         });

TEST(AccessReader, AceSignatureIsReadLikeJet4) {
    testsupport::TempFolder folder;
    const auto file = folder / "db1.accdb";
    testsupport::writeFixtureDb(FixtureFormat::Access, file, {mixedTable()});
    std::string bytes = testsupport::readFileBytes(file);
    // Overwrites the 16-byte signature at offset 4 with the ACE one and sets the version byte at
    // 0x14 to 2, leaving every other byte of the Access fixture as it was.
    bytes.replace(4, 16, std::string("Standard ACE DB\0", 16));
    bytes[0x14] = '\x02';
    testsupport::writeFileBytes(file, bytes);
    const auto db = openDatabase(file);
    EXPECT_EQ(db->format(), DatabaseFormat::Access);
    EXPECT_EQ(db->readTableDescending("seo_url", "id").rowCount(), 3u);
}

TEST(AccessReader, KeepsTheRowCountTheFileRecords) {
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    testsupport::writeFixtureDb(FixtureFormat::Access, file, {mixedTable()});
    // Before the header is touched, the recorded count matches the three rows.
    EXPECT_EQ(openDatabase(file)->readTableDescending("seo_url", "id").declaredRowCount(), 3u);
    // Only the count the file records becomes 5; the rows stay three, so rowCount and
    // declaredRowCount must differ.
    testsupport::setRecordedRowCount(file, 5);
    const TableSnapshot table = openDatabase(file)->readTableDescending("seo_url", "id");
    EXPECT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.declaredRowCount(), 5u);
    // The warning appears because the counts differ; its text must name the file path and both
    // numbers, 5 recorded and 3 read.
    const auto warning = rowCountWarning(file, "seo_url", table);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find(file.string()), std::string::npos) << *warning;
    EXPECT_NE(warning->find("记载有 5 行，实际读出 3 行"), std::string::npos) << *warning;
}

TEST(SqliteReader, RecordsNoRowCount) {
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    testsupport::writeFixtureDb(FixtureFormat::Sqlite, file, {mixedTable()});
    const TableSnapshot table = openDatabase(file)->readTableDescending("seo_url", "id");
    // SQLite records no row count, so declaredRowCount is empty and no warning can arise.
    EXPECT_FALSE(table.declaredRowCount());
    EXPECT_FALSE(rowCountWarning(file, "seo_url", table));
}

TEST(AccessReader, DamagedFilesFailWithoutCrashing) {
    testsupport::TempFolder folder;
    const auto good = folder / "good.mdb";
    testsupport::writeFixtureDb(FixtureFormat::Access, good, {mixedTable()});
    const std::string bytes = testsupport::readFileBytes(good);

    // The damaged copies are the first page only, the first half, the first page plus 100 bytes,
    // and one whose bytes after offset 0x20 are all 0x5a; the last keeps the signature and the
    // version byte in place.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"header-only.mdb", bytes.substr(0, 4096)},
        {"half.mdb", bytes.substr(0, bytes.size() / 2)},
        {"page-and-a-bit.mdb", bytes.substr(0, 4096 + 100)},
        {"scrambled.mdb", bytes.substr(0, 0x20) + std::string(bytes.size() - 0x20, '\x5a')},
    };
    for (const auto& [name, content] : damaged) {
        const auto file = folder / name;
        testsupport::writeFileBytes(file, content);
        try {
            openDatabase(file)->readTableDescending("seo_url", "id");
            // ADD_FAILURE, unlike FAIL, lets the loop go on, so every damaged file is tried even
            // after one is wrongly read.
            ADD_FAILURE() << name << " was read";
        } catch (const DbError& e) {
            // Every kind of damage must end as CannotRead with the file's path in the message,
            // never as another kind.
            EXPECT_EQ(e.kind(), DbError::Kind::CannotRead) << name;
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace mervosk::db
