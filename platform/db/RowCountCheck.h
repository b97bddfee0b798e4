// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/TableSnapshot.h"

namespace mervosk::db {

/// A warning for the user, in Simplified Chinese and naming the file, when `table` holds another number of
/// rows than the file records for it (rows of a damaged file that could not be found or told apart);
/// none when they agree or the file records no number.
std::optional<std::string> rowCountWarning(const std::filesystem::path& file, std::string_view table,
                                           const TableSnapshot& rows);

}  // namespace mervosk::db
