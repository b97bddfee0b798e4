// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string_view>

namespace mervosk::os {

/// New content for `target`, written first to a hidden temporary file in the same folder (mode 0600) and
/// put in place by commit() with one rename, so that `target` is either the old file or the whole new one,
/// never half written. Without commit() the temporary file is removed again.
class ReplacingFile {
public:
    /// Writes `bytes` to the temporary file. Throws std::system_error.
    ReplacingFile(std::filesystem::path target, std::string_view bytes);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /// Replaces (or creates) `target`. Throws std::system_error.
    void commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_committed = false;
};

}  // namespace mervosk::os
