// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mervosk::db {

/// A database failure. what() is a message for the user, in Simplified Chinese, naming the file.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        FileMissing,   ///< no file at the path
        NotADatabase,  ///< neither an Access nor an SQLite file
        CannotRead,    ///< a database file that cannot be opened or read (rights, lock, damage)
        NoSuchTable,
        NoSuchColumn,
    };

    DbError(Kind kind, const std::string& message);
    Kind kind() const { return m_kind; }

    static DbError fileMissing(const std::filesystem::path& file);
    static DbError notADatabase(const std::filesystem::path& file);
    static DbError cannotRead(const std::filesystem::path& file, std::string_view reason);
    static DbError noSuchTable(const std::filesystem::path& file, std::string_view table);
    static DbError noSuchColumn(const std::filesystem::path& file, std::string_view table, std::string_view column);

private:
    Kind m_kind;
};

}  // namespace mervosk::db
