// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/update/WorkingFolder.h"

#include <algorithm>

namespace mervosk::testsupport {

// The old working folder is saved in the initialiser before the body switches into the new
// temporary folder.
WorkingFolder::WorkingFolder() : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(m_folder.path());
}

WorkingFolder::~WorkingFolder() {
    // Uses the error_code overload so the destructor never throws, for example if the old folder
    // has been removed meanwhile.
    std::error_code ec;
    std::filesystem::current_path(m_old, ec);
}

std::vector<std::string> WorkingFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace mervosk::testsupport
