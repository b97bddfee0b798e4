// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

// mdbtools.h includes glib.h inside extern "C", which breaks glib's C++ parts; include it first.
#include <glib.h>
#include <mdbtools.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/jet/ReadBackTable.h"

namespace mervosk::testsupport {

/// An Access file opened read-only with libmdb, the reader the store uses.
class LibmdbFile {
public:
    static constexpr std::size_t kBindSize = 65536;

    explicit LibmdbFile(const std::filesystem::path& file);
    ~LibmdbFile();
    LibmdbFile(const LibmdbFile&) = delete;
    LibmdbFile& operator=(const LibmdbFile&) = delete;

    MdbHandle* handle() { return m_mdb; }

    /// Names of the user tables in catalog order.
    std::vector<std::string> userTables();

    /// Every row of table `name` (matched without regard to case), or nothing if there is no such table.
    std::optional<ReadBackTable> readTable(const std::string& name);

private:
    MdbHandle* m_mdb;
};

}  // namespace mervosk::testsupport
