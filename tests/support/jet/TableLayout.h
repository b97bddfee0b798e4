// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/jet/JetFormat.h"

namespace mervosk::testsupport::jet {

/// Column type codes of the Jet format. Integer and Ole appear only in the catalog table.
enum class StoredType : std::uint8_t { Integer = 0x03, Long = 0x04, Text = 0x0A, Ole = 0x0B, Memo = 0x0C };

struct ColumnLayout {
    std::string name;
    StoredType type;
    std::uint16_t number;       // position in the table, from 0; also its bit in the null mask
    bool fixed;                 // fixed columns sit at fixedOffset, the others in the variable part
    std::uint16_t fixedOffset;  // from the end of the row's column count
    std::uint16_t varIndex;     // entry in the row's variable offset table
    std::uint16_t size;         // bytes; 0 for Memo and Ole
};

struct TableLayout {
    std::string name;
    bool system = false;
    std::vector<ColumnLayout> columns;
    std::uint16_t fixedSize = 0;
    std::uint16_t varCount = 0;
};

struct ColumnSpec {
    std::string name;
    StoredType type;
};

/// Places the columns in the given order: fixed ones one after another, variable ones by index.
TableLayout makeTableLayout(std::string name, bool system, const std::vector<ColumnSpec>& columns,
                            const JetFormat& format);

}  // namespace mervosk::testsupport::jet
