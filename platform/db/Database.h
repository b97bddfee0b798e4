// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

#include "platform/db/DatabaseFormat.h"
#include "platform/db/TableSnapshot.h"

namespace mervosk::db {

/// An open database file, read only: nothing is ever written to it. Not thread-safe.
class Database {
public:
    virtual ~Database() = default;
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual DatabaseFormat format() const = 0;

    /// Every row of `table` with all its columns (select *), sorted by `keyColumn` largest first:
    /// numbers by value, texts by their bytes, Nulls last. Rows with equal keys come in a fixed order.
    /// `table` and `keyColumn` are plain names (letters, digits, '_'), matched without regard to ASCII case.
    /// Throws DbError: NoSuchTable, NoSuchColumn (for `keyColumn`), CannotRead.
    virtual TableSnapshot readTableDescending(std::string_view table, std::string_view keyColumn) = 0;
};

}  // namespace mervosk::db
