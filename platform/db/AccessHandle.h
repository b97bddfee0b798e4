// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/db/LibMdb.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace mervosk::db {

/// An Access file opened read only through libmdb, with its table catalogue read. Copy disabled.
class AccessHandle {
public:
    /// Throws DbError (CannotRead) when libmdb cannot open the file or read its catalogue.
    explicit AccessHandle(const std::filesystem::path& file);
    ~AccessHandle();
    AccessHandle(const AccessHandle&) = delete;
    AccessHandle& operator=(const AccessHandle&) = delete;

    MdbHandle* get() const { return m_mdb; }
    const std::filesystem::path& file() const { return m_file; }
    bool isJet3() const;
    /// The code page the file's header names for its text; 0 when it names none.
    std::uint16_t codePage() const;

    /// The catalogue entry of the table named `name` (ASCII case ignored, as Access does), or nullptr.
    MdbCatalogEntry* findTable(std::string_view name) const;

    /// False when the table defined on `tablePage` points to an empty usage map, which libmdb cannot read.
    /// Uses the handle's page buffers.
    bool hasUsageMap(unsigned long tablePage) const;

private:
    std::filesystem::path m_file;
    MdbHandle* m_mdb = nullptr;
};

}  // namespace mervosk::db
