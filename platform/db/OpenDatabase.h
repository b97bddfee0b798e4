// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <memory>

#include "platform/db/Database.h"

namespace mervosk::db {

/// Opens `file` read only with the reader its first bytes call for (Access or SQLite), and checks
/// that it can be read. Throws DbError (FileMissing, NotADatabase, CannotRead).
std::unique_ptr<Database> openDatabase(const std::filesystem::path& file);

}  // namespace mervosk::db
