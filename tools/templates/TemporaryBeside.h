// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <functional>

namespace mervosk::tools {

/// Has `write` make the new file under a fresh hidden name in the folder of `target`, then renames it to
/// `target` in one step. Whatever fails (`write` included), the temporary file and its SQLite journals are
/// removed and `target` stays as it was. Throws ToolError, or what `write` throws.
void replaceThroughTemporary(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write);

}  // namespace mervosk::tools
