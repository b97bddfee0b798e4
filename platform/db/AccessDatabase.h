// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <memory>

#include "platform/db/Database.h"

namespace mervosk::db {

class AccessHandle;

/// An Access file (Jet 3, Jet 4, ACE), read through mdbtools' libmdb.
class AccessDatabase : public Database {
public:
    /// Opens the file read only and reads its catalogue. Throws DbError (CannotRead).
    explicit AccessDatabase(const std::filesystem::path& file);
    ~AccessDatabase() override;

    DatabaseFormat format() const override { return DatabaseFormat::Access; }
    /// Reads every row in file order, then sorts them in memory (libmdb runs no SQL).
    TableSnapshot readTableDescending(std::string_view table, std::string_view keyColumn) override;

private:
    std::filesystem::path m_file;
    std::unique_ptr<AccessHandle> m_handle;
};

}  // namespace mervosk::db
