// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteWriteConnection.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/SqliteFailure.h"
#include "platform/db/SqliteWriteStatement.h"

namespace mervosk::db {

// Owns a read-write SQLite handle. execute runs SQL without parameters, and queryNumber and
// queryText read one value through a SqliteWriteStatement. fail turns every failure into a
// SqliteFailure with the most detailed code available, and rollbackQuietly undoes an open
// transaction without throwing.
SqliteWriteConnection::SqliteWriteConnection(const std::filesystem::path& file, Missing missing,
                                             std::chrono::milliseconds busyWait) {
    const int flags = SQLITE_OPEN_READWRITE | (missing == Missing::Create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails; its message is preferred, and
        // it must still be closed.
        const std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteFailure(rc, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, static_cast<int>(busyWait.count()));
}

SqliteWriteConnection::~SqliteWriteConnection() {
    sqlite3_close(m_db);
}

void SqliteWriteConnection::execute(std::string_view sql) {
    // Copied because sqlite3_exec needs a null-terminated string.
    const std::string text(sql);
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

std::int64_t SqliteWriteConnection::queryNumber(std::string_view sql) {
    SqliteWriteStatement statement(*this, sql);
    if (!statement.step()) {
        return 0;
    }
    const std::int64_t number = statement.integer(0);
    // The remaining rows are stepped through so the statement runs to its end and a later failure
    // still throws.
    while (statement.step()) {
    }
    return number;
}

std::string SqliteWriteConnection::queryText(std::string_view sql) {
    SqliteWriteStatement statement(*this, sql);
    if (!statement.step()) {
        return {};
    }
    std::string text = statement.text(0);
    while (statement.step()) {
    }
    return text;
}

std::int64_t SqliteWriteConnection::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t SqliteWriteConnection::changes() const {
    return sqlite3_changes64(m_db);
}

void SqliteWriteConnection::rollbackQuietly() noexcept {
    // Autocommit is off only inside an open transaction; the rollback's result is ignored so
    // nothing can throw.
    if (sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
    }
}

void SqliteWriteConnection::fail(int code) const {
    // The connection's own code is the extended one; `code` may be only the primary one of a call.
    const int extended = sqlite3_extended_errcode(m_db);
    // The extended code is kept only when its primary part matches: for code 5 (SQLITE_BUSY) with
    // extended 517, 517 is thrown; otherwise code is thrown as given.
    throw SqliteFailure((extended & 0xFF) == (code & 0xFF) ? extended : code, sqlite3_errmsg(m_db));
}

}  // namespace mervosk::db
