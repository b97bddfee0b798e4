// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteFailure.h"

#include <sqlite3.h>

namespace mervosk::db {
namespace {

// Maps an SQLite result code to the coarse Kind that callers branch on; the constructor works out
// the kind once and keeps the full code beside it.
SqliteFailure::Kind kindOf(int code) {
    // The low byte is the primary code, so extended codes map too: SQLITE_IOERR_READ (266) gives
    // 10, SQLITE_IOERR.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SqliteFailure::Kind::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return SqliteFailure::Kind::Damaged;
        case SQLITE_FULL:
            return SqliteFailure::Kind::Full;
        case SQLITE_READONLY:
            return SqliteFailure::Kind::ReadOnly;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return SqliteFailure::Kind::CannotOpen;
        case SQLITE_IOERR:
            return SqliteFailure::Kind::Io;
        default:
            return SqliteFailure::Kind::Other;
    }
}

}  // namespace

SqliteFailure::SqliteFailure(int code, const std::string& message)
    : std::runtime_error(message), m_code(code), m_kind(kindOf(code)) {}

}  // namespace mervosk::db
