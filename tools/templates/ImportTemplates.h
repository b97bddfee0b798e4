// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>
#include <filesystem>

namespace mervosk::tools {

/// mervosk-templates import: writes the lines of `textFile` as a new SQLite template file `database`.
/// An existing `database` is replaced only with `force`, and never when it is an Access file. The file is
/// written beside `database` under a temporary name and renamed into place, so a failure leaves
/// `database` as it was. Reports to `out`; throws ToolError.
void importTemplates(const std::filesystem::path& textFile, const std::filesystem::path& database, bool force,
                     std::FILE* out);

}  // namespace mervosk::tools
