// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteWriteStatement.h"

#include <sqlite3.h>

#include <new>

namespace mervosk::db {

// Wraps one prepared statement on a SqliteWriteConnection. The constructor prepares it, the bind
// methods fill parameters either copied or in place, step runs it, and the column readers read the
// current row. check and step pass each failing code to the connection's fail, which throws
// SqliteFailure. reset readies the statement for another run with no bindings.
SqliteWriteStatement::SqliteWriteStatement(const SqliteWriteConnection& connection, std::string_view sql)
    : m_connection(connection) {
    check(sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr));
}

SqliteWriteStatement::~SqliteWriteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteWriteStatement::check(int rc) const {
    if (rc != SQLITE_OK) {
        m_connection.fail(rc);
    }
}

void SqliteWriteStatement::bindText(int parameter, std::string_view text) {
    // The 64-bit call takes the size_t length as is and marks the bytes as UTF-8; SQLITE_TRANSIENT
    // has SQLite copy them.
    check(sqlite3_bind_text64(m_statement, parameter, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

// SQLITE_STATIC skips the copy: SQLite reads the caller's bytes when it steps, so text must
// outlive the binding.
void SqliteWriteStatement::bindTextInPlace(int parameter, std::string_view text) {
    // Kept no longer than that: reset() clears every binding.
    check(sqlite3_bind_text64(m_statement, parameter, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void SqliteWriteStatement::bindOptionalTextInPlace(int parameter, const std::optional<std::string>& text) {
    // An empty optional binds NULL, not an empty string.
    if (text) {
        bindTextInPlace(parameter, *text);
    } else {
        bindNull(parameter);
    }
}

void SqliteWriteStatement::bindInteger(int parameter, std::int64_t number) {
    check(sqlite3_bind_int64(m_statement, parameter, number));
}

void SqliteWriteStatement::bindNull(int parameter) {
    check(sqlite3_bind_null(m_statement, parameter));
}

void SqliteWriteStatement::bindOptionalText(int parameter, const std::optional<std::string>& text) {
    if (text) {
        bindText(parameter, *text);
    } else {
        bindNull(parameter);
    }
}

void SqliteWriteStatement::bindOptionalInteger(int parameter, std::optional<std::int64_t> number) {
    if (number) {
        bindInteger(parameter, *number);
    } else {
        bindNull(parameter);
    }
}

bool SqliteWriteStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    m_connection.fail(rc);
}

void SqliteWriteStatement::reset() {
    // reset() repeats the last step's error, which step() has already thrown.
    sqlite3_reset(m_statement);
    // Clearing leaves no pointer from an in-place bind behind, and parameters left unbound then
    // read as NULL.
    sqlite3_clear_bindings(m_statement);
}

bool SqliteWriteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SqliteWriteStatement::integer(int column) const {
    // SQLite converts non-integer values, and NULL reads as 0.
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteWriteStatement::text(int column) const {
    return std::string(textView(column));
}

std::string_view SqliteWriteStatement::textView(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    // The byte count is read after the pointer, as SQLite requires for the two to agree.
    const int size = sqlite3_column_bytes(m_statement, column);
    // A null pointer with size 0 means NULL, an empty value or a failed allocation; only the last
    // throws.
    if (bytes == nullptr) {
        if (size == 0 && sqlite3_errcode(m_connection.handle()) == SQLITE_NOMEM) {
            throw std::bad_alloc();
        }
        return {};
    }
    // The view points into SQLite's current row and lasts until the next step or reset.
    return {bytes, static_cast<std::size_t>(size)};
}

std::optional<std::int64_t> SqliteWriteStatement::optionalInteger(int column) const {
    // NULL becomes nullopt instead of the 0 that integer would give.
    return isNull(column) ? std::nullopt : std::optional<std::int64_t>(integer(column));
}

std::optional<std::string> SqliteWriteStatement::optionalText(int column) const {
    return isNull(column) ? std::nullopt : std::optional<std::string>(text(column));
}

}  // namespace mervosk::db
