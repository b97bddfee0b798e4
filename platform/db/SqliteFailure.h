// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>
#include <string>

namespace mervosk::db {

/// A failed SQLite call on a file opened for writing. The caller decides by kind(); what() is SQLite's own
/// message, for people.
class SqliteFailure : public std::runtime_error {
public:
    enum class Kind {
        Busy,        ///< another connection held the lock for longer than the busy limit
        Damaged,     ///< not a database, or its content is broken
        Full,        ///< the disk or a size limit is full
        ReadOnly,    ///< the file, its folder or the medium cannot be written
        CannotOpen,  ///< no rights, a folder in the way, no such folder
        Io,          ///< a read or write of the system failed
        Other,       ///< anything else, e.g. a table without a column the statement names
    };

    /// `code` is SQLite's (extended) result code.
    SqliteFailure(int code, const std::string& message);

    int code() const { return m_code; }
    Kind kind() const { return m_kind; }

private:
    int m_code;
    Kind m_kind;
};

}  // namespace mervosk::db
