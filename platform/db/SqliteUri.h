// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>

namespace mervosk::db {

/// The SQLite URI that opens `file` read only: "file://" + the absolute path, percent-encoded
/// (so that '?', '#', '%', spaces and non-ASCII names stay part of the path) + "?mode=ro".
std::string sqliteReadOnlyUri(const std::filesystem::path& file);

}  // namespace mervosk::db
