// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

#include "platform/db/SqliteWriteConnection.h"

namespace mervosk::history {

/// The format of the history's tables, kept in PRAGMA user_version. Each version past 1 has one upgrade
/// step that lifts a file of the version before it in place (see HistoryUpgrade).
inline constexpr long long kHistorySchemaVersion = 5;

/// What a file holds, as far as the history's tables go.
enum class HistorySchemaState {
    Empty,    ///< no tables yet
    Older,    ///< a history of an earlier version, to be upgraded before use
    Current,  ///< a history of this version
};

/// Makes the tables in a file that has none yet, upgrades those of an older version in place (all steps in
/// one transaction; a front end does that first with HistoryUpgrade, to say so), or checks those of a file of
/// this version; safe against another program doing the same at the same moment. Throws db::SqliteFailure,
/// HistoryError (Foreign, NewerFormat) naming `file`.
void prepareHistorySchema(db::SqliteWriteConnection& connection, const std::filesystem::path& file);

/// Within the transaction that made or upgraded the tables: sets this version and checks the columns.
void markHistorySchemaCurrent(db::SqliteWriteConnection& connection, const std::filesystem::path& file);

/// Which of the three states the file is in, with the tables of a Current file checked. Throws
/// db::SqliteFailure, HistoryError (Foreign, NewerFormat).
HistorySchemaState checkHistorySchema(db::SqliteWriteConnection& connection, const std::filesystem::path& file);

}  // namespace mervosk::history
