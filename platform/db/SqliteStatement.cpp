// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteStatement.h"

#include <sqlite3.h>

#include <new>

namespace mervosk::db {

// Wraps one prepared statement on a read-only connection. The constructor prepares it, bindText
// and step drive it, and value turns the current row's cells into ValueViews over SQLite's memory.
// Each failing call goes through SqliteConnection::fail, which throws, so no method returns an
// error code.
SqliteStatement::SqliteStatement(const SqliteConnection& connection, std::string_view sql) : m_connection(connection) {
    // The length is passed, so sql need not be null-terminated.
    if (sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        connection.fail();
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bindText(int parameter, std::string_view text) {
    // SQLITE_TRANSIENT has SQLite copy the text, so the caller's view may end after this call.
    if (sqlite3_bind_text(m_statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        m_connection.fail();
    }
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    m_connection.fail();
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_statement);
}

std::string SqliteStatement::columnName(int column) const {
    const char* name = sqlite3_column_name(m_statement, column);
    // A null name from SQLite becomes an empty string.
    return name != nullptr ? name : "";
}

namespace {

// SQLite gives no pointer for a text or blob only when it ran out of memory (or the value is empty).
std::string_view bytesOf(sqlite3* db, const void* data, int size) {
    if (data == nullptr) {
        if (sqlite3_errcode(db) == SQLITE_NOMEM) {
            throw std::bad_alloc();
        }
        return {};
    }
    return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace

ValueView SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return ValueView::integer(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return ValueView::real(sqlite3_column_double(m_statement, column));
        case SQLITE_TEXT: {
            // The text pointer is fetched before the byte count, the order in which SQLite makes
            // the count match the returned form.
            const unsigned char* text = sqlite3_column_text(m_statement, column);
            return ValueView::text(bytesOf(m_connection.handle(), text, sqlite3_column_bytes(m_statement, column)));
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(m_statement, column);
            return ValueView::binary(bytesOf(m_connection.handle(), blob, sqlite3_column_bytes(m_statement, column)));
        }
        default:
            // SQLITE_NULL lands here and gives a default-constructed view.
            return {};
    }
}

}  // namespace mervosk::db
