// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

namespace mervosk::tools {

/// Keeps `file` as it is now under the name `file`.bak, replacing an older backup only once the new one
/// is whole: a second name for the same file where the system allows, a copy otherwise. Returns the
/// backup's name. Throws ToolError; `file` is never changed.
std::filesystem::path keepBackup(const std::filesystem::path& file);

}  // namespace mervosk::tools
