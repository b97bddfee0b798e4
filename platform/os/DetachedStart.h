// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>

namespace mervosk::os {

/// Adds execute permission wherever `file` has read permission (like `chmod +x` under a 022 umask,
/// but never beyond who may read it). Throws std::system_error.
void makeExecutable(const std::filesystem::path& file);

/// Starts the program file `program` by exactly that path (a relative path is taken from the working
/// folder; PATH is never searched), with `argv0` as its only command-line word, in a session of its own,
/// and does not wait for it. Throws std::system_error when it cannot be started.
void startDetached(const std::filesystem::path& program, const std::string& argv0);

}  // namespace mervosk::os
