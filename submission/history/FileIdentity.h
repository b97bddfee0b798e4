// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace mervosk::history {

/// Which file a path names at one moment, so that a file another program has already replaced is not
/// taken for the one found damaged.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;

    /// None when nothing is at `path`.
    static std::optional<FileIdentity> of(const std::filesystem::path& path);
};

}  // namespace mervosk::history
