// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/jet/CommandOutput.h"
#include "tests/jet/LibmdbFile.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/jet/JetWriter.h"

namespace mervosk::testsupport {
namespace {

// One seo_url table with an id and a p_url column and a single row {1, url}. Callers pass text, so
// each test varies only the string and the code page.
JetTable templates(JetValue url) {
    return {"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Text}}, {{1, std::move(url)}}};
}

class Jet3Writer : public testing::Test {
protected:
    TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "db1.mdb";
};

// Code page 936 is passed to the writer, and the file header must carry that same number.
TEST_F(Jet3Writer, IsAJet3FileWithItsCodePageInTheHeader) {
    writeJet3File(m_file, {templates(std::string("中文"))}, 936);
    LibmdbFile mdb(m_file);
    EXPECT_EQ(mdb.handle()->f->jet_version, MDB_VER_JET3);
    EXPECT_EQ(mdb.handle()->f->code_page, 936);
    // The writer must emit whole pages of 2048 bytes, with no partial page at the end.
    EXPECT_EQ(std::filesystem::file_size(m_file) % 2048, 0u);
    EXPECT_EQ(runCommand(std::string(MERVOSK_MDB_VER) + " " + shellQuote(m_file)).out, "JET3\n");
    // libmdb's own tools take Jet 3 text in the character set they are told.
    const CommandOutput exported =
        runCommand("MDB_JET3_CHARSET=CP936 " + std::string(MERVOSK_MDB_EXPORT) + " " + shellQuote(m_file) + " seo_url");
    // runCommand forces a UTF-8 locale, so mdb-export must turn the CP936 bytes back into the same
    // UTF-8 text that was written.
    EXPECT_EQ(exported.out, "id,p_url\n1,\"中文\"\n");
}

TEST_F(Jet3Writer, RefusesWhatJet3CannotHold) {
    // Each call must throw. An emoji has no form in code page 936, "中" has none in code page 1252,
    // and 256 single-byte characters are over the 255-character Text limit.
    EXPECT_THROW(writeJet3File(m_file, {templates(std::string("😀"))}, 936), std::runtime_error);
    EXPECT_THROW(writeJet3File(m_file, {templates(std::string("中"))}, 1252), std::runtime_error);
    EXPECT_THROW(writeJet3File(m_file, {templates(std::string(128, 'x') + std::string(128, 'y'))}, 1252),
                 std::runtime_error);
}

}  // namespace
}  // namespace mervosk::testsupport
