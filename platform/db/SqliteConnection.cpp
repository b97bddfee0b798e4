// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteConnection.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/DbError.h"
#include "platform/db/SqliteUri.h"

namespace mervosk::db {
namespace {

// Another program writing the file holds its lock only briefly: wait for it rather than fail at once.
constexpr int busyWaitMilliseconds = 5000;

std::string reasonFor(int code, const char* message) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "文件正被其他程序锁定（" + std::string(message) + "）";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return "文件已损坏或已加密（" + std::string(message) + "）";
        case SQLITE_READONLY:
            return "另一个程序未写完的改动需要先由能写入的程序恢复（" + std::string(message) + "）";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return "无法打开文件（" + std::string(message) + "）";
        default:
            return message;
    }
}

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file) : m_file(file) {
    const std::string uri = sqliteReadOnlyUri(file);
    const int rc = sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = reasonFor(rc, m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError::cannotRead(file, reason);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyWaitMilliseconds);
    // Each b-tree page is checked whole when it is read, so a damaged page fails at once and every time
    // instead of giving what its broken cells happen to point at.
    char* error = nullptr;
    if (sqlite3_exec(m_db, "PRAGMA cell_size_check=ON", nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error != nullptr ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError::cannotRead(file, reason);
    }
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close(m_db);
}

void SqliteConnection::fail() const {
    throw DbError::cannotRead(m_file, reasonFor(sqlite3_errcode(m_db), sqlite3_errmsg(m_db)));
}

}  // namespace mervosk::db
