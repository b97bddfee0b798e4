// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mervosk::tools {

/// Adds templates to an existing SQLite store so that a run walks them after the ones it has, in the order
/// given. The store is never changed in place: a copy with the new rows is written beside it, read back
/// through the program's own reader to check the order, and renamed over it.
class StoreAppender {
public:
    /// Reads `database`. Throws ToolError when it is missing, an Access file, not an SQLite store with
    /// table seo_url(id, p_url), or has rows whose id the new ones cannot follow.
    explicit StoreAppender(std::filesystem::path database);

    /// The templates the store holds (rows with a Null p_url left out), in run order.
    const std::vector<std::string>& existingTemplates() const { return m_existing; }
    std::size_t rowCount() const { return m_walk.size(); }

    /// Throws ToolError; the store is then as it was.
    void append(const std::vector<std::string>& templates) const;

private:
    std::int64_t firstNewId(std::size_t count) const;
    void checkReadBack(const std::filesystem::path& copy, const std::vector<std::string>& templates) const;

    std::filesystem::path m_database;
    std::vector<std::optional<std::string>> m_walk;  ///< p_url of every row in run order, Null as nothing
    std::vector<std::string> m_existing;
    /// The smallest id, when every row has a whole number as its id; otherwise see m_idsBelowAnyNumber.
    std::int64_t m_smallestId = 0;
    bool m_empty = true;
    bool m_idsBelowAnyNumber = false;  ///< the ids are texts or binary: every whole number comes after them
};

}  // namespace mervosk::tools
