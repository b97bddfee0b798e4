// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryOpening.h"

#include <system_error>

#include "platform/db/SqliteFailure.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistorySchema.h"

namespace mervosk::history {

std::unique_ptr<db::SqliteWriteConnection> connectToHistory(const std::filesystem::path& file,
                                                            std::chrono::milliseconds busyWait) {
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling symlink counts as present and goes on
    // to the open; a failed lookup is reported in ec, not thrown, and gives a type other than
    // not_found, so it too reaches the open, which then reports it.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        return nullptr;
    }
    auto connection =
        std::make_unique<db::SqliteWriteConnection>(file, db::SqliteWriteConnection::Missing::Fail, busyWait);
    // SQLite then checks each page's cells as it reads them, so a damaged file shows as a failure
    // rather than as wrong rows.
    connection->execute("pragma cell_size_check = on");
    return connection;
}

std::unique_ptr<db::SqliteWriteConnection> openHistory(const std::filesystem::path& file,
                                                       std::chrono::milliseconds busyWait) {
    try {
        auto connection = connectToHistory(file, busyWait);
        if (!connection) {
            return nullptr;
        }
        // A file with no tables yet gives Empty and is returned as null, so the reader never makes
        // tables; only Older is upgraded in place before the first read.
        const HistorySchemaState state = checkHistorySchema(*connection, file);
        if (state == HistorySchemaState::Empty) {
            return nullptr;
        }
        if (state == HistorySchemaState::Older) {
            prepareHistorySchema(*connection, file);
        }
        return connection;
    } catch (const db::SqliteFailure& e) {
        throw HistoryError::ofSqlite(file, e);
    }
}

}  // namespace mervosk::history
