// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

namespace mervosk::db {

enum class DatabaseFormat {
    Access,  ///< Jet 3, Jet 4 or ACE ("Standard Jet DB", "Standard ACE DB")
    Sqlite,  ///< SQLite 3 ("SQLite format 3")
};

/// Tells the format from the file's first bytes. Throws DbError: FileMissing, CannotRead (a folder,
/// no right to read, an Access version not known) or NotADatabase (anything else, an empty file too).
DatabaseFormat detectDatabaseFormat(const std::filesystem::path& file);

}  // namespace mervosk::db
