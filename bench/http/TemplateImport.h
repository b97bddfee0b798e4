// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

namespace mervosk::bench {

/// Makes the store `db` from the template list `text` with `bin`/mervosk-templates (import --force); throws
/// std::runtime_error when it fails. `quiet` keeps its summary line off stderr.
void importTemplates(const std::filesystem::path& bin, const std::filesystem::path& text,
                     const std::filesystem::path& db, bool quiet = false);

}  // namespace mervosk::bench
