// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/SqliteConnection.h"

namespace mervosk::db {

/// An SQLite 3 file, read through SQLite itself.
class SqliteDatabase : public Database {
public:
    /// Opens the file read only and reads its schema once, so that a damaged file fails here.
    /// Throws DbError (CannotRead).
    explicit SqliteDatabase(const std::filesystem::path& file);

    DatabaseFormat format() const override { return DatabaseFormat::Sqlite; }
    /// Runs "select * from [table] order by keyColumn desc".
    TableSnapshot readTableDescending(std::string_view table, std::string_view keyColumn) override;

private:
    std::filesystem::path m_file;
    SqliteConnection m_connection;
};

}  // namespace mervosk::db
