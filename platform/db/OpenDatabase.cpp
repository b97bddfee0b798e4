// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/OpenDatabase.h"

#include "platform/db/AccessDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteDatabase.h"

namespace mervosk::db {

// Picks a reader from what detectDatabaseFormat reports and constructs it, so the reader's own
// constructor errors reach the caller; a format that matches neither case falls out of the switch
// to NotADatabase.
std::unique_ptr<Database> openDatabase(const std::filesystem::path& file) {
    switch (detectDatabaseFormat(file)) {
        case DatabaseFormat::Access:
            return std::make_unique<AccessDatabase>(file);
        case DatabaseFormat::Sqlite:
            return std::make_unique<SqliteDatabase>(file);
    }
    throw DbError::notADatabase(file);
}

}  // namespace mervosk::db
