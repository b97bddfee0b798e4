// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

#include "platform/db/SqliteWriteConnection.h"

namespace mervosk::history {

/// The format of the history's tables, kept in PRAGMA user_version.
inline constexpr long long kHistorySchemaVersion = 1;

/// Makes the tables in a file that has none yet, or checks those of a file of this version; safe against
/// another program doing the same at the same moment. Throws db::SqliteFailure, HistoryError (Foreign,
/// NewerFormat) naming `file`.
void prepareHistorySchema(db::SqliteWriteConnection& connection, const std::filesystem::path& file);

/// For reading only: true when the file holds a history of this version, false when it holds no tables
/// yet. Throws db::SqliteFailure, HistoryError (Foreign, NewerFormat).
bool checkHistorySchema(db::SqliteWriteConnection& connection, const std::filesystem::path& file);

}  // namespace mervosk::history
