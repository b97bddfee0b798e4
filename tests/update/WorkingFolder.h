// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files/TempFolder.h"

namespace mervosk::testsupport {

/// A new temporary folder made the process's working folder (where "setup.exe" goes) for the object's
/// life; the old working folder comes back afterwards.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }
    /// The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    TempFolder m_folder;
    std::filesystem::path m_old;
};

}  // namespace mervosk::testsupport
