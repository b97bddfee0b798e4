// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>

namespace mervosk::db {

/// The path as UTF-8 text, for messages.
std::string pathText(const std::filesystem::path& path);

}  // namespace mervosk::db
