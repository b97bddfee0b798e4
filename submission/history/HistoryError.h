// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mervosk::db {
class SqliteFailure;
}

namespace mervosk::history {

/// A history file that cannot serve. what() is a message for the user, in Simplified Chinese, naming
/// the file.
class HistoryError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,   ///< cannot be opened or read: rights, damage
        Foreign,      ///< an SQLite file whose tables are not those of a history
        NewerFormat,  ///< written by a later version of the program, left as it is
        NoLocation,   ///< neither XDG_DATA_HOME nor HOME names a folder
        Busy,         ///< another program held its lock for longer than the wait allowed
    };

    HistoryError(Kind kind, const std::string& message);
    Kind kind() const { return m_kind; }

    static HistoryError unreadable(const std::filesystem::path& file, std::string_view reason);
    static HistoryError foreign(const std::filesystem::path& file, std::string_view table);
    static HistoryError newerFormat(const std::filesystem::path& file, long long version);
    static HistoryError noLocation();
    static HistoryError busy(const std::filesystem::path& file, std::string_view reason);
    /// What a failure of SQLite on `file` means for the history: Busy for another program's lock held too long,
    /// Unreadable otherwise.
    static HistoryError ofSqlite(const std::filesystem::path& file, const db::SqliteFailure& failure);

private:
    Kind m_kind;
};

}  // namespace mervosk::history
