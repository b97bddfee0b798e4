// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/files/TempFolder.h"
#include "tests/support/jet/JetWriter.h"

namespace mervosk::testsupport {
namespace {

// A Null cell. It lets the duplicate-table case build valid tables with no text.
const JetValue kNull = std::monostate{};

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// A single column named p_url. Messages about a bad value must name that column.
JetTable oneColumn(JetType type, JetValue value) {
    return {"seo_url", {{"p_url", type}}, {{std::move(value)}}};
}

struct RefusalCase {
    std::string name;
    std::vector<JetTable> tables;
    // Only needs to appear somewhere in what(), so the rest of a message can change freely.
    std::string messagePart;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.name;
}

// Nine Text columns. Filled with 255 "中" each, one row cannot fit in a page.
std::vector<JetColumn> nineTexts() {
    std::vector<JetColumn> columns;
    for (int i = 0; i < 9; ++i) {
        columns.push_back({"t" + std::to_string(i), JetType::Text});
    }
    return columns;
}

std::vector<RefusalCase> refusalCases() {
    // The rows show that duplicates are found without regard to case: "id" clashes with "ID", and
    // "msysobjects" clashes with the catalog table. Values of the wrong type are refused column by
    // column, and names must be 1 to 64 characters.
    return {
        {"TextInLongColumn", {oneColumn(JetType::Long, std::string("1"))}, "column 'p_url'"},
        {"NumberInTextColumn", {oneColumn(JetType::Text, 1)}, "column 'p_url'"},
        {"NumberInMemoColumn", {oneColumn(JetType::Memo, 1)}, "column 'p_url'"},
        {"TextOver255Characters", {oneColumn(JetType::Text, repeat("中", 256))}, "255"},
        {"CharacterBeyondUcs2", {oneColumn(JetType::Text, std::string("\xF0\x9F\x98\x80"))}, "U+1F600"},
        {"InvalidUtf8", {oneColumn(JetType::Memo, std::string("a\xC3"))}, "invalid UTF-8"},
        {"RowWithTooFewValues", {{"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Text}}, {{1}}}}, "row 1"},
        {"RowLargerThanAPage",
         {{"wide", nineTexts(), {std::vector<JetValue>(9, repeat("中", 255))}}},
         "more than a page"},
        {"SameColumnTwice", {{"seo_url", {{"id", JetType::Long}, {"ID", JetType::Text}}, {}}}, "appears twice"},
        {"SameTableTwice", {oneColumn(JetType::Text, kNull), oneColumn(JetType::Text, kNull)}, "appears twice"},
        {"TableNamedLikeTheCatalog", {{"msysobjects", {{"id", JetType::Long}}, {}}}, "appears twice"},
        {"EmptyTableName", {{"", {{"id", JetType::Long}}, {}}}, "1 to 64 characters"},
        {"ColumnNameOver64Characters", {{"t", {{repeat("n", 65), JetType::Long}}, {}}}, "1 to 64 characters"},
        {"TableWithoutColumns", {{"t", {}, {}}}, "columns"},
    };
}

class JetWriterRefuses : public testing::TestWithParam<RefusalCase> {
protected:
    TempFolder m_folder;
};

TEST_P(JetWriterRefuses, WithAMessageSayingWhy) {
    try {
        // Each case gets its own TempFolder from the fixture, so the file never exists beforehand.
        writeJet4File(m_folder.path() / "db1.mdb", GetParam().tables);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // Only std::runtime_error and its subclasses are caught. Any other exception escapes and
        // fails the case.
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JetWriterRefuses, testing::ValuesIn(refusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

TEST(JetWriter, UnwritableFileIsReportedByName) {
    TempFolder folder;
    // The parent folder is never created, so opening the file must fail even with zero tables.
    const std::filesystem::path file = folder.path() / "missing folder" / "db1.mdb";
    try {
        writeJet4File(file, {});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The message must contain the full path, so the user can tell which file could not be
        // written.
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace mervosk::testsupport
