// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <vector>

#include "submission/TemplateStore.h"
#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::submission {
namespace {

// Opening the list also opens the file when needed, as the tests below rely on. The list is left
// at its end, so a further currentId call throws.
std::vector<std::optional<std::int64_t>> idsOf(TemplateStore& store) {
    std::vector<std::optional<std::int64_t>> ids;
    store.openTemplateList();
    for (; !store.atEnd(); store.next()) {
        ids.push_back(store.currentId());
    }
    return ids;
}

// The rows are written in file order 1, 3, 2, so the expected 3, 2, 1 can only come from sorting
// by id.
TEST(TemplateId, AccessIdsInRunOrder) {
    testsupport::TempFolder folder;
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Access, folder / "db1.mdb",
                                {testsupport::templateTable({{1, "a"}, {3, "c"}, {2, "b"}})});
    TemplateStore store(folder / "db1.mdb");
    EXPECT_EQ(idsOf(store), (std::vector<std::optional<std::int64_t>>{3, 2, 1}));
    // Past the end, currentId throws instead of giving an empty id.
    EXPECT_THROW(store.currentId(), StoreError);  // past the last row
}

// The file is named .mdb but written as SQLite, so the store has to tell the format from the
// content and not from the name.
TEST(TemplateId, OnlyWholeNumbersNameARow) {
    testsupport::TempFolder folder;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "db1.mdb").c_str(), &db), SQLITE_OK);
    // The id column has no declared type, so SQLite keeps each value's own storage class. Here 7.0
    // stays a real and 'x' stays text, which lets the test check that only a real with no fraction
    // (7.0 gives 7) or an integer yields an id.
    ASSERT_EQ(sqlite3_exec(db,
                           "create table seo_url (id, p_url text);"
                           "insert into seo_url values (7.0, 'a'), (5.5, 'b'), (-2, 'c'), ('x', 'd'), (null, 'e');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // 5.5, 'x' and Null give no id, but their rows still take part in the walk.
    TemplateStore store(folder / "db1.mdb");
    // Sorted as SQLite sorts them, largest first: text above numbers, Null last.
    EXPECT_EQ(idsOf(store),
              (std::vector<std::optional<std::int64_t>>{std::nullopt, 7, std::nullopt, -2, std::nullopt}));
}

}  // namespace
}  // namespace mervosk::submission
