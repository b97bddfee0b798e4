// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/jet/CommandOutput.h"
#include "tests/jet/LibmdbFile.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/jet/JetWriter.h"

namespace mervosk::testsupport {
namespace {

using Rows = std::vector<std::vector<JetValue>>;

// The Null cell used in rows below.
const JetValue kNull = std::monostate{};

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The three-column seo_url table. Every row must hold id, p_url and extra.
JetTable templates(Rows rows) {
    return {"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Text}, {"extra", JetType::Memo}}, std::move(rows)};
}

class JetWriterStorage : public testing::Test {
protected:
    // Writes the file, then reads back only the first table. Callers must pass at least one table.
    // A missing table becomes an exception rather than an empty optional.
    ReadBackTable writeAndRead(const std::vector<JetTable>& tables) {
        writeJet4File(m_file, tables);
        // The temporary LibmdbFile closes the file once the table has been read.
        std::optional<ReadBackTable> read = LibmdbFile(m_file).readTable(tables.front().name);
        if (!read) {
            throw std::runtime_error("table " + tables.front().name + " not found");
        }
        return *read;
    }

    TempFolder m_folder;
    std::filesystem::path m_file = m_folder.path() / "db1.mdb";
};

// How libmdb 1.0 reports Null and empty values: fetching gives "" and length 0 for both; only the
// row's null mask tells them apart (and, for Memo alone, the 12-byte header in cur_value_len).
TEST_F(JetWriterStorage, NullAndEmptyTextDifferOnlyInTheNullMask) {
    // The empty row puts 0 in the Long column, since a Long has no empty form.
    const ReadBackTable read = writeAndRead({templates({{kNull, kNull, kNull}, {0, "", ""}})});
    ASSERT_EQ(read.cells.size(), 2u);
    const std::vector<ReadBackCell>& nulls = read.cells[0];
    const std::vector<ReadBackCell>& empties = read.cells[1];
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(read.columnNames[i]);
        EXPECT_TRUE(nulls[i].null);
        EXPECT_EQ(nulls[i].bound, "");
        EXPECT_EQ(nulls[i].boundLength, 0);
        EXPECT_EQ(nulls[i].valueLength, 0);
        EXPECT_FALSE(empties[i].null);
    }
    EXPECT_EQ(empties[0].bound, "0");  // a Long 0 is not empty
    EXPECT_EQ(empties[0].boundLength, 1);
    EXPECT_EQ(empties[1].bound, "");
    EXPECT_EQ(empties[1].boundLength, 0);
    EXPECT_EQ(empties[1].valueLength, 0);
    EXPECT_EQ(empties[2].bound, "");
    EXPECT_EQ(empties[2].boundLength, 0);
    EXPECT_EQ(empties[2].valueLength, 12);
}

struct MemoCase {
    std::string name;
    std::string value;
    // The expected memoForm byte: 0x80 for inline, 0x40 for a single long-value row, 0x00 for a
    // chain, matching the case names.
    int form;
};

std::ostream& operator<<(std::ostream& out, const MemoCase& c) {
    return out << c.name;
}

class JetWriterMemo : public JetWriterStorage, public testing::WithParamInterface<MemoCase> {};

// ASCII up to 1,024 characters is stored compressed: two marker bytes, then a byte per character.
TEST_P(JetWriterMemo, StorageFormFollowsLength) {
    // The Memo is the third column. id and p_url are fixed, so only the Memo length changes
    // between cases.
    const ReadBackTable read = writeAndRead({templates({{1, "x", GetParam().value}})});
    ASSERT_EQ(read.cells.size(), 1u);
    EXPECT_EQ(read.cells[0][2].memoForm, GetParam().form);
    EXPECT_EQ(read.cells[0][2].bound, GetParam().value);
}

// 62 ASCII characters plus the two marker bytes make 64 bytes and stay inline, while 63 make 65
// and move to a long-value row. 1025 ASCII characters are over the 1,024 compression limit, so
// they are stored uncompressed in one long-value row. 2040 "中" still fit one long-value row, and
// 2041 need a chain.
INSTANTIATE_TEST_SUITE_P(Lengths, JetWriterMemo,
                         testing::Values(MemoCase{"SixtyFourBytesInline", repeat("a", 62), 0x80},
                                         MemoCase{"SixtyFiveBytesInOneLongValueRow", repeat("b", 63), 0x40},
                                         MemoCase{"ChineseInline", repeat("中", 32), 0x80},
                                         MemoCase{"FullPageInOneLongValueRow", repeat("中", 2040), 0x40},
                                         MemoCase{"OneByteMoreInAChain", repeat("中", 2041), 0x00},
                                         MemoCase{"LongAsciiUncompressed", repeat("c", 1025), 0x40},
                                         MemoCase{"TwentyThousandCharactersInAChain", repeat("d", 20000), 0x00}),
                         [](const testing::TestParamInfo<MemoCase>& param) { return param.param.name; });

TEST_F(JetWriterStorage, TwentyThousandRowsSpanManyDataPages) {
    Rows rows;
    for (int i = 0; i < 20000; ++i) {
        rows.push_back({i, "http://site" + std::to_string(i) + ".example/@#$@#$", kNull});
    }
    const ReadBackTable read = writeAndRead({templates(rows)});
    // 20,000 short rows must spread over more than 100 data pages. They are still packed closely
    // enough for usage map type 0.
    EXPECT_GT(read.dataPages, 100u);
    EXPECT_EQ(read.usageMapType, 0);
    EXPECT_EQ(read.values(), rows);
}

// Data pages spread over more than a 64-byte map covers need the map of bitmap pages.
TEST_F(JetWriterStorage, WidelySpreadDataPagesAreMappedThroughBitmapPages) {
    Rows rows;
    for (int i = 0; i < 20000; ++i) {
        // Texts over 200 characters, with a 900-character Memo in every 500th row, push the data
        // pages far enough apart that type 1 is required.
        rows.push_back({i, repeat("w", 200) + std::to_string(i), i % 500 == 0 ? JetValue(repeat("长", 900)) : kNull});
    }
    const ReadBackTable read = writeAndRead({templates(rows)});
    EXPECT_GT(read.dataPages, 472u);
    EXPECT_EQ(read.usageMapType, 1);
    EXPECT_EQ(read.values(), rows);
}

TEST_F(JetWriterStorage, SameTablesGiveSameBytes) {
    // One row holds a 5000-character Memo, so long-value pages are part of the output that must
    // repeat exactly.
    const std::vector<JetTable> tables{templates({{1, "http://a/", "memo"}, {2, kNull, repeat("m", 5000)}})};
    writeJet4File(m_file, tables);
    const std::string first = readFileBytes(m_file);
    writeJet4File(m_file, tables);
    EXPECT_TRUE(readFileBytes(m_file) == first);
}

TEST_F(JetWriterStorage, ReplacesALargerFile) {
    const std::vector<JetTable> small{templates({{1, "http://a/", kNull}})};
    writeJet4File(m_file, small);
    const std::string expected = readFileBytes(m_file);
    // A 3000-row file is written in between, so the final small write must cut away the whole
    // larger tail of the old file.
    writeJet4File(m_file, {templates(Rows(3000, {7, repeat("x", 100), repeat("y", 100)}))});
    writeJet4File(m_file, small);
    EXPECT_TRUE(readFileBytes(m_file) == expected);
}

TEST_F(JetWriterStorage, WritesIntoAFolderWithSpacesAndChinese) {
    const std::filesystem::path folder = m_folder.path() / "链接 模板 folder";
    std::filesystem::create_directory(folder);
    // The path holds spaces and non-ASCII characters. It is written by the writer and shell-quoted
    // for mdb-count.
    m_file = folder / "db1.mdb";
    const ReadBackTable read = writeAndRead({templates({{1, "http://a/", kNull}})});
    EXPECT_EQ(read.cells.size(), 1u);
    const CommandOutput count = runCommand(std::string(MERVOSK_MDB_COUNT) + " " + shellQuote(m_file) + " seo_url");
    EXPECT_EQ(count.out, "1\n");
}

TEST_F(JetWriterStorage, MissingTableIsNotFound) {
    writeJet4File(m_file, {{"links", {{"id", JetType::Long}}, {{1}}}});
    EXPECT_FALSE(LibmdbFile(m_file).readTable("seo_url").has_value());
    const CommandOutput export_ =
        runCommand(std::string(MERVOSK_MDB_EXPORT) + " " + shellQuote(m_file) + " seo_url 2>/dev/null");
    EXPECT_NE(export_.exitCode, 0);
}

TEST_F(JetWriterStorage, FileWithoutTablesHasOnlyTheCatalog) {
    writeJet4File(m_file, {});
    EXPECT_TRUE(LibmdbFile(m_file).userTables().empty());
    // -S adds system tables, so the catalog alone must be listed for a file with no user tables.
    const CommandOutput tables = runCommand(std::string(MERVOSK_MDB_TABLES) + " -1 -S " + shellQuote(m_file));
    EXPECT_EQ(tables.out, "MSysObjects\n");
}

TEST_F(JetWriterStorage, IsAJet4FileReadAsUtf8) {
    writeJet4File(m_file, {templates({{1, "中文", kNull}})});
    LibmdbFile mdb(m_file);
    EXPECT_EQ(mdb.handle()->f->jet_version, MDB_VER_JET4);
    // MDBICONV overrides libmdb's target character set, so the UTF-8 check runs only when it is
    // unset.
    if (std::getenv("MDBICONV") == nullptr) {
        EXPECT_STREQ(mdb_target_charset(mdb.handle()), "UTF-8");
    }
    EXPECT_EQ(runCommand(std::string(MERVOSK_MDB_VER) + " " + shellQuote(m_file)).out, "JET4\n");
}

}  // namespace
}  // namespace mervosk::testsupport
