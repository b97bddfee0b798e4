// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/SqliteWriteConnection.h"

struct sqlite3_stmt;

namespace mervosk::db {

/// One prepared statement on a SqliteWriteConnection, finalized with the object; values only ever reach
/// it as bound parameters. Copy disabled. Failures throw SqliteFailure.
class SqliteWriteStatement {
public:
    SqliteWriteStatement(const SqliteWriteConnection& connection, std::string_view sql);
    ~SqliteWriteStatement();
    SqliteWriteStatement(const SqliteWriteStatement&) = delete;
    SqliteWriteStatement& operator=(const SqliteWriteStatement&) = delete;

    /// Parameters count from 1, as in SQLite. The text is copied.
    void bindText(int parameter, std::string_view text);
    void bindInteger(int parameter, std::int64_t number);
    void bindNull(int parameter);
    void bindOptionalText(int parameter, const std::optional<std::string>& text);
    void bindOptionalInteger(int parameter, std::optional<std::int64_t> number);
    /// The same without a copy, for many rows: `text` must stay as it is until the statement is reset.
    void bindTextInPlace(int parameter, std::string_view text);
    void bindOptionalTextInPlace(int parameter, const std::optional<std::string>& text);

    /// True while there is a row to read.
    bool step();
    /// Makes the statement ready to run again; the bound values are cleared.
    void reset();

    /// Columns count from 0; valid until the next step.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    /// The text without a copy, for reading many rows; empty for Null.
    std::string_view textView(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    std::optional<std::string> optionalText(int column) const;

private:
    void check(int rc) const;

    const SqliteWriteConnection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

}  // namespace mervosk::db
