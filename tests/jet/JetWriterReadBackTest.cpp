// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/jet/CommandOutput.h"
#include "tests/jet/LibmdbFile.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/jet/JetWriter.h"

namespace mervosk::testsupport {
namespace {

using Rows = std::vector<std::vector<JetValue>>;

// The monostate alternative of JetValue stands for a Null cell. Rows and expectedCsv both tell it
// apart from an empty string.
const JetValue kNull = std::monostate{};

// Takes a std::string, so the cell always holds the text alternative of JetValue.
JetValue text(std::string value) {
    return value;
}

// Returns an empty string when times is 0. The result has piece.size() * times bytes.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Tables are built when a test runs, so that listing the tests stays quick.
struct ReadBackCase {
    // Used both as the test-name suffix and in SCOPED_TRACE-free failure output through
    // operator<<.
    std::string name;
    // A plain function pointer. ValuesIn copies the cases while tests are registered, so only
    // pointers are stored then, and large tables such as 20,000 rows are built in SetUp when the
    // case runs.
    std::vector<JetTable> (*tables)();
};

// googletest prints a parameter through this, which keeps the output to the case name.
std::ostream& operator<<(std::ostream& out, const ReadBackCase& c) {
    return out << c.name;
}

// Maps each writer type to the libmdb column-type constant the read-back must report. The -1
// fallback never equals a real type, so an unmapped value fails the comparison.
int libmdbType(JetType type) {
    switch (type) {
        case JetType::Long:
            return MDB_LONGINT;
        case JetType::Text:
            return MDB_TEXT;
        case JetType::Memo:
            return MDB_MEMO;
    }
    return -1;
}

// mdb-export's CSV: texts quoted with inner quotes doubled, numbers bare; Null and empty text
// both print as nothing, since the tool looks only at the bound length.
std::string expectedCsv(const JetTable& table) {
    // The header line joins the column names with commas and no quoting.
    std::string csv;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        csv += (i > 0 ? "," : "") + table.columns[i].name;
    }
    csv += "\n";
    for (const std::vector<JetValue>& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) {
                csv += ",";
            }
            // A Long prints bare through to_string. For example -5 prints as -5, and INT32_MIN
            // prints in full with its sign.
            if (const auto* number = std::get_if<std::int32_t>(&row[i])) {
                csv += std::to_string(*number);
            } else if (const auto* value = std::get_if<std::string>(&row[i]); value != nullptr && !value->empty()) {
                csv += "\"";
                for (const char c : *value) {
                    // Inner quotes are doubled, and commas and line breaks stay raw inside the
                    // quotes. For example a"b becomes "a""b".
                    csv += c == '"' ? std::string("\"\"") : std::string(1, c);
                }
                csv += "\"";
            }
        }
        csv += "\n";
    }
    return csv;
}

// A two-column seo_url table. Each row must hold exactly two values.
JetTable seoUrl(Rows rows) {
    return {"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Text}}, std::move(rows)};
}

Rows manyRows(int count) {
    Rows rows;
    for (int i = 1; i <= count; ++i) {
        JetValue memo =
            i % 7 == 0 ? text("备注 " + std::to_string(i) + repeat("x", static_cast<std::size_t>(i % 300))) : kNull;
        // Each row has three values, so it matches only a three-column table such as the one in
        // TwentyThousandRows, not seoUrl.
        rows.push_back({i, text("http://site" + std::to_string(i) + ".example/?u=@#$@#$"), memo});
    }
    return rows;
}

// `count` columns cycling through the types, names padded to at least `nameLength` characters.
JetTable wideTable(int count, std::size_t nameLength, int rowCount) {
    // Starts with no columns or rows. Both are filled below.
    JetTable table{"wide", {}, {}};
    const JetType types[] = {JetType::Long, JetType::Text, JetType::Memo};
    for (int i = 0; i < count; ++i) {
        std::string name = "c" + std::to_string(i);
        // Pads with 'n' up to nameLength and never shortens. For example i = 5 with nameLength 3
        // gives "c5n", and with nameLength 56 "c0" gets 54 more n's.
        name.resize(std::max(name.size(), nameLength), 'n');
        table.columns.push_back({name, types[i % 3]});
    }
    for (int seed = 0; seed < rowCount; ++seed) {
        std::vector<JetValue>& row = table.rows.emplace_back();
        for (int i = 0; i < count; ++i) {
            // Nulls fall on a diagonal, so every column holds a Null in some row when there are
            // four or more rows. For example seed 1, column 3 is Null, while seed 2, column 3
            // holds 2003.
            if ((i + seed) % 4 == 0) {
                row.push_back(kNull);
            } else if (i % 3 == 0) {
                row.push_back(seed * 1000 + i);
            } else {
                row.push_back(text("v" + std::to_string(seed) + "_" + std::to_string(i)));
            }
        }
    }
    return table;
}

// Non-ASCII host, path and query names together with "@#$" punctuation, so it appears in an
// expected CSV line unquoted except for the enclosing quotes.
const std::string kChineseUrl = "http://例子.中国/提交?站点=@#$@#$";

std::vector<ReadBackCase> readBackCases() {
    // Each lambda captures nothing, so it converts to the function pointer ReadBackCase holds.
    return {
        {"OneRow",
         [] {
             return std::vector<JetTable>{seoUrl({{1, text("http://a.example/@#$@#$")}})};
         }},
        {"TextBeforeLong",
         [] {
             // Text comes before Long, so the writer cannot rely on fixed-length columns coming
             // first.
             return std::vector<JetTable>{{"seo_url",
                                           {{"p_url", JetType::Text}, {"id", JetType::Long}},
                                           {{text("http://b/"), 2}, {text("c"), 1}}}};
         }},
        {"MemoLongText",
         [] {
             return std::vector<JetTable>{
                 {"seo_url",
                  {{"extra", JetType::Memo}, {"id", JetType::Long}, {"p_url", JetType::Text}},
                  {{text("note"), 1, text("http://x/")}, {text("second"), 2, text("http://y/")}}}};
         }},
        {"LongsBetweenVariableColumns",
         [] {
             // Long columns sit between variable-length ones. The second row mixes -5 with empty
             // Text and Memo values.
             return std::vector<JetTable>{
                 {"t",
                  {{"a", JetType::Long},
                   {"s", JetType::Text},
                   {"b", JetType::Long},
                   {"m", JetType::Memo},
                   {"u", JetType::Text}},
                  {{1, text("one"), 2, text("memo"), text("three")}, {-5, text(""), 7, text(""), text("z")}}}};
         }},
        {"NullInEveryColumnType",
         [] {
             // A Null in each column type, plus a row that is all Null.
             return std::vector<JetTable>{{"seo_url",
                                           {{"id", JetType::Long}, {"p_url", JetType::Text}, {"extra", JetType::Memo}},
                                           {{kNull, text("http://n/"), text("m")},
                                            {2, kNull, text("m")},
                                            {3, text("http://o/"), kNull},
                                            {kNull, kNull, kNull},
                                            {5, text("http://p/"), text("m")}}}};
         }},
        {"EmptyTextIsNotNull",
         [] {
             // Empty strings and Nulls in every combination. libmdb and mdb-export show both as
             // empty, so LibmdbReadsEveryValue is what tells them apart.
             return std::vector<JetTable>{
                 {"seo_url",
                  {{"id", JetType::Long}, {"p_url", JetType::Text}, {"extra", JetType::Memo}},
                  {{1, text(""), text("")}, {2, kNull, kNull}, {3, text(""), kNull}, {4, kNull, text("")}}}};
         }},
        {"ChineseText",
         [] {
             // Row 5 holds 255 "链", the longest allowed Text, and a 3000-character Memo.
             return std::vector<JetTable>{{"seo_url",
                                           {{"id", JetType::Long}, {"p_url", JetType::Text}, {"extra", JetType::Memo}},
                                           {{1, text(kChineseUrl), text("全部外链已发布完成")},
                                            {2, text("纯中文"), text(repeat("成功失败", 400))},
                                            {3, text("一丁七"), text("一")},  // characters with a zero low byte
                                            {4, text("café ü ñ"), text("mixed 中 a 文 b")},
                                            {5, text(repeat("链", 255)), text(repeat("中", 3000))}}}};
         }},
        {"TextsWithQuotesCommasAndLineBreaks",
         [] {
             // Checks the quote doubling and raw line breaks in expectedCsv against mdb-export's
             // output.
             return std::vector<JetTable>{
                 {"seo_url",
                  {{"id", JetType::Long}, {"p_url", JetType::Text}, {"extra", JetType::Memo}},
                  {{1, text("a\"b"), text("x,y")}, {2, text("line1\nline2"), text("tab\there")}}}};
         }},
        {"EmptyTable", [] { return std::vector<JetTable>{seoUrl({})}; }},
        {"TwentyThousandRows",
         [] {
             return std::vector<JetTable>{{"seo_url",
                                           {{"id", JetType::Long}, {"p_url", JetType::Text}, {"extra", JetType::Memo}},
                                           manyRows(20000)}};
         }},
        {"LongMemos",
         [] {
             // Memo lengths on either side of the storage limits checked in JetWriterStorageTest.
             // 62 and 63 ASCII characters straddle the inline limit, and 2040 and 2041 "中"
             // straddle the single long-value row.
             return std::vector<JetTable>{{"seo_url",
                                           {{"id", JetType::Long}, {"extra", JetType::Memo}},
                                           {{1, text(repeat("a", 62))},
                                            {2, text(repeat("b", 63))},
                                            {3, text(repeat("c", 1500))},
                                            {4, text(repeat("d", 6000))},
                                            {5, text(repeat("e", 20000))},
                                            {6, text(repeat("中", 2040))},
                                            {7, text(repeat("文", 2041))},
                                            {8, text(repeat("字", 5000))}}}};
         }},
        {"ExtremeLongs",
         [] {
             // The int32 extremes, zero and -1, so the sign and the full 32-bit range must survive
             // the round trip.
             return std::vector<JetTable>{seoUrl({{std::numeric_limits<std::int32_t>::min(), text("min")},
                                                  {std::numeric_limits<std::int32_t>::max(), text("max")},
                                                  {0, text("zero")},
                                                  {-1, text("minus one")}})};
         }},
        {"TwentyColumns", [] { return std::vector<JetTable>{wideTable(20, 3, 4)}; }},
        // 55 header bytes, 29 columns of 25 + 2 + 112 bytes, 2 closing bytes: exactly one page's 4,088.
        {"DefinitionFillingItsPageExactly", [] { return std::vector<JetTable>{wideTable(29, 56, 3)}; }},
        {"DefinitionOverSeveralPages", [] { return std::vector<JetTable>{wideTable(120, 64, 3)}; }},
        {"TwoTables",
         [] {
             // Two tables. Table names must come back in this order from mdb-tables.
             return std::vector<JetTable>{
                 seoUrl({{1, text("http://a/")}, {2, text("http://b/")}}),
                 {"others", {{"name", JetType::Text}, {"n", JetType::Long}}, {{text("x"), 1}}}};
         }},
        {"NoSeoUrlTable",
         [] {
             // No seo_url table at all, so nothing depends on that name.
             return std::vector<JetTable>{
                 {"links", {{"id", JetType::Long}, {"url", JetType::Text}}, {{1, text("http://l/")}}}};
         }},
        {"MixedCaseNames",
         [] {
             // Mixed case must be kept in the catalog and in column names.
             return std::vector<JetTable>{{"SEO_Url",
                                           {{"ID", JetType::Long}, {"P_Url", JetType::Text}, {"eXtra", JetType::Memo}},
                                           {{1, text("http://m/"), text("c")}}}};
         }},
        {"ChineseNames",
         [] {
             // Non-ASCII table and column names, which are also passed through shellQuote to the
             // tools.
             return std::vector<JetTable>{
                 {"模板", {{"编号", JetType::Long}, {"网址", JetType::Text}}, {{1, text("http://中/")}}}};
         }},
        {"FiveTablesSomeEmpty",
         [] {
             // Empty tables between filled ones. t5 holds a Long Null.
             return std::vector<JetTable>{seoUrl({{1, text("http://a/")}}),
                                          {"empty1", {{"x", JetType::Text}}, {}},
                                          {"t3", {{"m", JetType::Memo}}, {{text("memo")}}},
                                          {"empty2", {{"y", JetType::Long}}, {}},
                                          {"t5", {{"n", JetType::Long}}, {{5}, {kNull}}}};
         }},
    };
}

// Each test writes its own fresh file in SetUp. m_folder must stay declared above m_file, because
// members are initialised in declaration order and m_file is built from m_folder.path().
class JetWriterReadBack : public testing::TestWithParam<ReadBackCase> {
protected:
    void SetUp() override {
        m_tables = GetParam().tables();
        writeJet4File(m_file, m_tables);
    }

    std::vector<JetTable> m_tables;
    TempFolder m_folder;
    std::filesystem::path m_file = m_folder.path() / "db1.mdb";
};

// The read-back must match what was written in column names, libmdb types, the declared row count
// and every cell. ASSERT on each row stops at the first wrong row instead of flooding the output.
TEST_P(JetWriterReadBack, LibmdbReadsEveryValue) {
    LibmdbFile mdb(m_file);
    for (const JetTable& table : m_tables) {
        SCOPED_TRACE(table.name);
        const std::optional<ReadBackTable> read = mdb.readTable(table.name);
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->columnNames.size(), table.columns.size());
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            EXPECT_EQ(read->columnNames[i], table.columns[i].name);
            EXPECT_EQ(read->columnTypes[i], libmdbType(table.columns[i].type));
        }
        EXPECT_EQ(read->declaredRows, table.rows.size());
        const Rows values = read->values();
        ASSERT_EQ(values.size(), table.rows.size());
        for (std::size_t r = 0; r < values.size(); ++r) {
            ASSERT_EQ(values[r], table.rows[r]) << "row " << r;
        }
    }
}

TEST_P(JetWriterReadBack, MdbExportPrintsEveryRow) {
    for (const JetTable& table : m_tables) {
        SCOPED_TRACE(table.name);
        // The table name is shell-quoted because some are non-ASCII or mixed case.
        const CommandOutput export_ =
            runCommand(std::string(MERVOSK_MDB_EXPORT) + " " + shellQuote(m_file) + " " + shellQuote(table.name));
        ASSERT_EQ(export_.exitCode, 0);
        // The full CSV is compared, so the column order and row order must both match the order
        // they were written in.
        EXPECT_EQ(export_.out, expectedCsv(table));
    }
}

TEST_P(JetWriterReadBack, MdbCountAndMdbTablesSeeEveryTable) {
    std::string names;
    for (const JetTable& table : m_tables) {
        names += table.name + "\n";
        const CommandOutput count =
            runCommand(std::string(MERVOSK_MDB_COUNT) + " " + shellQuote(m_file) + " " + shellQuote(table.name));
        ASSERT_EQ(count.exitCode, 0);
        // mdb-count prints the row count followed by a newline. An empty table must give "0".
        EXPECT_EQ(count.out, std::to_string(table.rows.size()) + "\n") << table.name;
    }
    // -1 prints one name per line. Only user tables are expected, in the order they were written.
    const CommandOutput tables = runCommand(std::string(MERVOSK_MDB_TABLES) + " -1 " + shellQuote(m_file));
    ASSERT_EQ(tables.exitCode, 0);
    EXPECT_EQ(tables.out, names);
    // The user-table count leaves out the catalog table, so it must equal the number of tables
    // written.
    EXPECT_EQ(LibmdbFile(m_file).userTables().size(), m_tables.size());
}

TEST_P(JetWriterReadBack, MdbSchemaDescribesEveryTable) {
    // 2>&1 sends stderr into the output, so the search below also sees messages printed there.
    const CommandOutput schema = runCommand(std::string(MERVOSK_MDB_SCHEMA) + " " + shellQuote(m_file) + " 2>&1");
    ASSERT_EQ(schema.exitCode, 0);
    for (const JetTable& table : m_tables) {
        EXPECT_NE(schema.out.find("CREATE TABLE [" + table.name + "]"), std::string::npos) << schema.out;
        for (const JetColumn& column : table.columns) {
            // Only checks that the bracketed name appears somewhere in the output, not that it is
            // inside the right table.
            EXPECT_NE(schema.out.find("[" + column.name + "]"), std::string::npos) << column.name;
        }
    }
    // "rror" matches both "Error" and "error".
    EXPECT_EQ(schema.out.find("rror"), std::string::npos) << schema.out;
}

TEST_P(JetWriterReadBack, ReadingLeavesFileUnchanged) {
    const std::string before = readFileBytes(m_file);
    {
        LibmdbFile mdb(m_file);
        for (const JetTable& table : m_tables) {
            ASSERT_TRUE(mdb.readTable(table.name).has_value());
        }
    }
    for (const JetTable& table : m_tables) {
        runCommand(std::string(MERVOSK_MDB_EXPORT) + " " + shellQuote(m_file) + " " + shellQuote(table.name));
    }
    // Byte-for-byte equality, so opening the file through libmdb and the tools must not change
    // anything in it.
    EXPECT_TRUE(readFileBytes(m_file) == before);
}

std::string caseName(const testing::TestParamInfo<ReadBackCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, JetWriterReadBack, testing::ValuesIn(readBackCases()), caseName);

}  // namespace
}  // namespace mervosk::testsupport
