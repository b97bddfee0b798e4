// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/OpenDatabase.h"
#include "tests/db/fixture/Jet3Fixture.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::db {
namespace {

using testsupport::JetTable;
using testsupport::JetType;

// The reader decodes by the header's code page only, so when named differs from written, read
// differs from text.
struct CodePageCase {
    const char* name;
    std::uint16_t written;  // the code page the texts are stored in
    std::uint16_t named;    // the one the header names
    std::string text;       // as written
    std::string read;       // as the reader gives it
};

// gtest looks up this PrintTo overload to print a parameter, so failure messages show only the
// case name and not the raw bytes of the texts.
void PrintTo(const CodePageCase& c, std::ostream* os) {
    *os << c.name;
}

class Jet3ReaderTest : public testing::TestWithParam<CodePageCase> {
protected:
    // Each test gets its own temporary folder, which lasts as long as the test.
    testsupport::TempFolder m_folder;
};

TEST_P(Jet3ReaderTest, DecodesTextByTheHeadersCodePage) {
    const CodePageCase& c = GetParam();
    const auto file = m_folder / "db1.mdb";
    // Row 1 holds the case text in both the Text and the Memo column; row 2 is plain ASCII with a
    // null Memo, so one table checks both decoding and null handling.
    const JetTable table{"seo_url",
                         {{"id", JetType::Long}, {"p_url", JetType::Text}, {"note", JetType::Memo}},
                         {{1, c.text, c.text}, {2, std::string("ascii"), std::monostate{}}}};
    testsupport::writeJet3File(file, {table}, c.written);
    // Only the header's claim changes; the stored bytes stay in the written code page.
    if (c.named != c.written) {
        testsupport::renameJet3CodePage(file, c.written, c.named);
    }
    const auto db = openDatabase(file);
    // Sorting by id descending puts id 2 at row 0 and id 1 at row 1, which is why the case text is
    // checked at row 1.
    const TableSnapshot snapshot = db->readTableDescending("seo_url", "id");
    ASSERT_EQ(snapshot.rowCount(), 2u);
    EXPECT_EQ(snapshot.at(0, 1).bytes(), "ascii");
    EXPECT_TRUE(snapshot.at(0, 2).isNull());
    EXPECT_EQ(snapshot.at(1, 1).bytes(), c.read);
    EXPECT_EQ(snapshot.at(1, 2).bytes(), c.read);  // a Memo alike
}

// Code pages 0 and 1 are not ones the reader knows, so both fall back to CP1252, matching
// jet3Charset. The last two cases store CP936 bytes but name CP1252, so those bytes are decoded as
// Western European.
INSTANTIATE_TEST_SUITE_P(CodePages, Jet3ReaderTest,
                         testing::Values(CodePageCase{"SimplifiedChinese", 936, 936,
                                                      "http://例子.中国/提交?站点=@#$@#$",
                                                      "http://例子.中国/提交?站点=@#$@#$"},
                                         CodePageCase{"WesternEurope", 1252, 1252, "café €", "café €"},
                                         CodePageCase{"Cyrillic", 1251, 1251, "ссылка", "ссылка"},
                                         CodePageCase{"TraditionalChinese", 950, 950, "連結", "連結"},
                                         CodePageCase{"NoCodePageIsWesternEurope", 1252, 0, "café €", "café €"},
                                         CodePageCase{"UnknownCodePageIsWesternEurope", 1252, 1, "café €", "café €"},
                                         // Bytes the code page has no character for are shown as "?", as before.
                                         CodePageCase{"GbkNamedAsWesternEurope", 936, 1252, "中", "ÖÐ"},
                                         CodePageCase{"UnmappedByte", 936, 1252, "亖", "??"}),
                         [](const testing::TestParamInfo<CodePageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::db
