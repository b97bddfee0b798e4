// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace mervosk::testsupport {

enum class JetType { Long, Text, Memo };

struct JetColumn {
    std::string name;
    JetType type;
};

/// Null, a Long, or a text (UTF-8) for Text and Memo columns.
using JetValue = std::variant<std::monostate, std::int32_t, std::string>;

struct JetTable {
    std::string name;
    std::vector<JetColumn> columns;
    std::vector<std::vector<JetValue>> rows;
};

/// Writes a Jet 4 (Access 2000) database file holding `tables`, replacing any file at `file`.
/// Throws std::runtime_error when the file cannot be written or a value does not fit its column.
void writeJet4File(const std::filesystem::path& file, const std::vector<JetTable>& tables);

}  // namespace mervosk::testsupport
