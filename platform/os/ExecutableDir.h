// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

namespace mervosk::os {

/// The folder that holds the running program file itself (not the working folder).
/// Throws std::runtime_error when the system cannot tell.
std::filesystem::path executableDir();

}  // namespace mervosk::os
