// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/DatabaseFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/db/DbError.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::db {
namespace {

// Builds a 4096-byte page that is all zero except for three things: byte 1 is set to 0x01, the
// 16-byte signature is copied into offsets 4 to 19, and the version byte sits at 0x14 just after
// it. magic must point at 16 readable bytes, which is why callers spell out the trailing "\0".
std::string jetHeader(const char* magic, unsigned char version) {
    std::string bytes(4096, '\0');
    bytes[1] = '\x01';
    bytes.replace(4, 16, std::string(magic, 16));
    bytes[0x14] = static_cast<char>(version);
    return bytes;
}

struct FormatCase {
    const char* name;
    std::string bytes;
    std::optional<DatabaseFormat> format;  // nullopt: refused
    // refusal is checked only when format is nullopt; the default NotADatabase fits most refused
    // cases, so only UnknownAccessVersion names another kind.
    DbError::Kind refusal = DbError::Kind::NotADatabase;
};

class DatabaseFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(DatabaseFormatTest, TellsTheFormatFromTheFirstBytes) {
    testsupport::TempFolder folder;
    // The .mdb name is used even for the SQLite bytes, so the result has to come from the contents
    // and not from the extension.
    const auto file = folder / "db1.mdb";
    testsupport::writeFileBytes(file, GetParam().bytes);
    if (GetParam().format) {
        EXPECT_EQ(detectDatabaseFormat(file), *GetParam().format);
        return;
    }
    try {
        detectDatabaseFormat(file);
        // FAIL returns from the test body, so reaching it means detection accepted bytes the case
        // marks as refused.
        FAIL() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), GetParam().refusal);
        // Every refusal message must contain the full path of the file it refused.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

// JetMagicAtWrongPlace puts the signature at offset 0 instead of 4, and SqliteMagicCut stops after
// 13 bytes, so neither has a full signature where one is looked for. An Access signature with a
// version byte not in the list is CannotRead rather than NotADatabase.
INSTANTIATE_TEST_SUITE_P(
    Headers, DatabaseFormatTest,
    testing::Values(FormatCase{"Sqlite", std::string("SQLite format 3\0", 16) + std::string(100, '\0'),
                               DatabaseFormat::Sqlite},
                    FormatCase{"Jet3", jetHeader("Standard Jet DB\0", 0), DatabaseFormat::Access},
                    FormatCase{"Jet4", jetHeader("Standard Jet DB\0", 1), DatabaseFormat::Access},
                    FormatCase{"Ace2010", jetHeader("Standard ACE DB\0", 3), DatabaseFormat::Access},
                    FormatCase{"UnknownAccessVersion", jetHeader("Standard ACE DB\0", 0x17), std::nullopt,
                               DbError::Kind::CannotRead},
                    FormatCase{"JetMagicAtWrongPlace", "Standard Jet DB" + std::string(100, '\0'), std::nullopt},
                    FormatCase{"SqliteMagicCut", "SQLite format", std::nullopt},
                    FormatCase{"Text", "http://www.example.com/\r\n", std::nullopt},
                    FormatCase{"Empty", "", std::nullopt}, FormatCase{"Zeros", std::string(8192, '\0'), std::nullopt}),
    [](const testing::TestParamInfo<FormatCase>& p) { return std::string(p.param.name); });

TEST(DatabaseFormat, MissingFileIsReportedAsMissing) {
    testsupport::TempFolder folder;
    try {
        detectDatabaseFormat(folder / "db1.mdb");
        FAIL() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::FileMissing);
        // The whole message is compared: a fixed prefix followed by exactly the path that was
        // asked for.
        EXPECT_EQ(std::string(e.what()), "找不到数据库文件：" + (folder / "db1.mdb").string());
    }
}

TEST(DatabaseFormat, FolderIsRefused) {
    testsupport::TempFolder folder;
    try {
        // A folder exists but cannot be read as bytes, so it is CannotRead rather than
        // FileMissing.
        detectDatabaseFormat(folder.path());
        FAIL() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::CannotRead);
    }
}

}  // namespace
}  // namespace mervosk::db
