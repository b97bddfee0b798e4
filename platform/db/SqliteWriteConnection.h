// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace mervosk::db {

/// An SQLite connection that may write its file (unlike SqliteConnection, which never does). Meant for
/// the program's own files, not for stores. Copy disabled; one thread at a time.
class SqliteWriteConnection {
public:
    enum class Missing { Create, Fail };

    /// Opens `file` for reading and writing (read only where the system allows no more). Another
    /// connection's lock is waited for up to `busyWait`. Throws SqliteFailure.
    SqliteWriteConnection(const std::filesystem::path& file, Missing missing, std::chrono::milliseconds busyWait);
    ~SqliteWriteConnection();
    SqliteWriteConnection(const SqliteWriteConnection&) = delete;
    SqliteWriteConnection& operator=(const SqliteWriteConnection&) = delete;

    sqlite3* handle() const { return m_db; }

    /// Runs `sql`, one or more statements without parameters. Throws SqliteFailure.
    void execute(std::string_view sql);
    /// A pragma or query whose first column of the first row is a whole number (0 when it gives no row).
    std::int64_t queryNumber(std::string_view sql);
    /// The same for a text (empty when it gives no row).
    std::string queryText(std::string_view sql);
    std::int64_t lastInsertId() const;
    /// Rows changed by the last insert, update or delete.
    std::int64_t changes() const;
    /// Ends an open transaction without its changes; does nothing when none is open.
    void rollbackQuietly() noexcept;

    /// Throws SqliteFailure for `code` with this connection's last message.
    [[noreturn]] void fail(int code) const;

private:
    sqlite3* m_db = nullptr;
};

}  // namespace mervosk::db
