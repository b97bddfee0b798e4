// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

struct sqlite3;

namespace mervosk::db {

/// An SQLite connection opened read only (mode=ro): it never writes the file and takes no lock
/// beyond the shared one of a running read. Copy disabled.
class SqliteConnection {
public:
    /// Throws DbError (CannotRead) naming `file`.
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    const std::filesystem::path& file() const { return m_file; }

    /// Throws DbError (CannotRead) with SQLite's last message on this connection.
    [[noreturn]] void fail() const;

private:
    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
};

}  // namespace mervosk::db
