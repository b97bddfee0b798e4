// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

#include "platform/db/SqliteConnection.h"
#include "platform/db/ValueView.h"

struct sqlite3_stmt;

namespace mervosk::db {

/// One prepared statement on a connection, finalized with the object. Copy disabled.
/// Failures throw DbError (CannotRead) naming the connection's file.
class SqliteStatement {
public:
    SqliteStatement(const SqliteConnection& connection, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Parameters count from 1, as in SQLite.
    void bindText(int parameter, std::string_view text);
    /// True while there is a row to read.
    bool step();

    int columnCount() const;
    /// Columns count from 0.
    std::string columnName(int column) const;
    /// Valid until the next step.
    ValueView value(int column) const;

private:
    const SqliteConnection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

}  // namespace mervosk::db
