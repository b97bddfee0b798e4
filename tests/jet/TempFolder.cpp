// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/jet/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace mervosk::testsupport {

TempFolder::TempFolder() {
    // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a writable buffer, and
    // after the call it holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "mervosk-jet-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing out of the destructor, so a folder
    // that cannot be removed is simply left behind.
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace mervosk::testsupport
