// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "tests/db/fixture/FixtureDb.h"
#include "tests/db/fixture/QuietStderr.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::db {
namespace {

using testsupport::FixtureFormat;
using testsupport::JetTable;
using testsupport::JetType;
using testsupport::JetValue;

constexpr int mutantsPerFormat = 3000;

// Short and long texts, Nulls, Chinese, and Memo values inline, on one long-value page and on several.
JetTable richTable() {
    JetTable table{"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Text}, {"note", JetType::Memo}}, {}};
    for (std::int32_t id = 1; id <= 60; ++id) {
        JetValue url = "http://site" + std::to_string(id) + ".example.com/submit?d=@#$@#$&n=" + std::to_string(id);
        if (id % 7 == 0) {
            url = JetValue{};
        } else if (id % 5 == 0) {
            url = "http://例子" + std::to_string(id) + ".cn/提交?域名=@#$@#$";
        }
        JetValue note = std::string(static_cast<std::size_t>(id % 4 == 0 ? 3 : 200 + id), 'n');
        if (id == 13) {
            note = std::string(9000, 'm');
        } else if (id % 6 == 0) {
            note = JetValue{};
        }
        table.rows.push_back({id, url, note});
    }
    return table;
}

// What one read of a file gave: every cell as text, or the error's kind and message.
std::string outcomeOf(const std::filesystem::path& file) {
    try {
        const TableSnapshot table = openDatabase(file)->readTableDescending("seo_url", "id");
        std::string cells = "rows " + std::to_string(table.rowCount()) + "\n";
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
            for (std::size_t column = 0; column < table.columns().size(); ++column) {
                const ValueView value = table.at(row, column);
                cells += value.isNull() ? "<null>" : value.toText();
                cells += '\t';
            }
            cells += '\n';
        }
        return cells;
    } catch (const DbError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        return "error " + std::to_string(static_cast<int>(e.kind())) + ": " + message;
    }
}

class DamagedFiles : public testing::TestWithParam<FixtureFormat> {};

// Random bytes overwritten in a valid file, thousands of times with a fixed seed: every mutant is read
// twice and ends in a clean read or a DbError, the same both times. A crash ends the test binary.
TEST_P(DamagedFiles, ReadCleanlyOrFailTheSameWayEveryTime) {
    testsupport::TempFolder folder;
    const auto good = folder / "good.mdb";
    testsupport::writeFixtureDb(GetParam(), good, {richTable()});
    const std::string original = testsupport::readFileBytes(good);
    ASSERT_EQ(outcomeOf(good).substr(0, 8), "rows 60\n");

    std::mt19937 random(20261216);
    const auto file = folder / "db1.mdb";
    int failed = 0;
    testsupport::QuietStderr quiet;
    for (int mutant = 0; mutant < mutantsPerFormat; ++mutant) {
        testsupport::writeFileBytes(file, testsupport::damagedCopy(original, random));
        const std::string first = outcomeOf(file);
        // Memory handed out for the second read is filled with a pattern: what reads memory it never wrote
        // reads something else then.
        mallopt(M_PERTURB, 0x5a);
        const std::string second = outcomeOf(file);
        mallopt(M_PERTURB, 0);
        ASSERT_EQ(first, second) << "mutant " << mutant << " read differently the second time";
        failed += first.starts_with("error") ? 1 : 0;
    }
    RecordProperty("failed", failed);
    EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, DamagedFiles, testing::Values(FixtureFormat::Access, FixtureFormat::Sqlite),
                         [](const testing::TestParamInfo<FixtureFormat>& p) {
                             return testsupport::formatName(p.param);
                         });

// A table page that claims more cells than it holds: without checking each page whole, SQLite reads the
// made-up cells as rows.
TEST(DamagedSqlite, PageClaimingMoreCellsFailsInsteadOfGivingMadeUpRows) {
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    testsupport::writeFixtureDb(FixtureFormat::Sqlite, file, {richTable()});
    std::string bytes = testsupport::readFileBytes(file);
    constexpr std::size_t pageSize = 4096;
    ASSERT_EQ(static_cast<unsigned char>(bytes[16]) * 256 + static_cast<unsigned char>(bytes[17]), pageSize);
    int raised = 0;
    for (std::size_t page = pageSize; page < bytes.size(); page += pageSize) {
        // A leaf page of a table whose cell pointers, 100 more of them, still end before its cells begin.
        const auto byteAt = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]));
        };
        const std::size_t cells = byteAt(page + 3) * 256 + byteAt(page + 4);
        const std::size_t contentStart = byteAt(page + 5) * 256 + byteAt(page + 6);
        if (bytes[page] == 0x0D && cells + 100 < 256 && 8 + 2 * (cells + 100) < contentStart) {
            bytes[page + 4] = static_cast<char>(cells + 100);
            ++raised;
        }
    }
    ASSERT_GT(raised, 0);
    testsupport::writeFileBytes(file, bytes);
    try {
        const TableSnapshot table = openDatabase(file)->readTableDescending("seo_url", "id");
        FAIL() << "read " << table.rowCount() << " rows from a damaged file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::CannotRead);
        EXPECT_NE(std::string(e.what()).find("文件已损坏"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace mervosk::db
