// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/TableLayout.h"

#include <stdexcept>

namespace mervosk::testsupport::jet {
namespace {

constexpr std::uint16_t kMaxTextChars = 255;  // Jet 4 keeps them in UCS-2, Jet 3 one byte each

// Only Integer and Long have a fixed width. Returning 0 sends every other type to the variable
// part.
std::uint16_t fixedSizeOf(StoredType type) {
    switch (type) {
        case StoredType::Integer:
            return 2;
        case StoredType::Long:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

TableLayout makeTableLayout(std::string name, bool system, const std::vector<ColumnSpec>& columns,
                            const JetFormat& format) {
    // An empty column list throws as well as one over 255.
    if (columns.empty() || columns.size() > 255) {
        throw std::runtime_error("table '" + name + "' needs 1 to 255 columns, not " + std::to_string(columns.size()));
    }
    TableLayout layout;
    layout.name = std::move(name);
    layout.system = system;
    for (const ColumnSpec& wanted : columns) {
        ColumnLayout column{
            wanted.name, wanted.type, static_cast<std::uint16_t>(layout.columns.size()), false, 0, 0, 0};
        const std::uint16_t fixedSize = fixedSizeOf(wanted.type);
        if (fixedSize > 0) {
            column.fixed = true;
            // Fixed columns pack back to back in list order: Long, Text, Integer gives offsets 0
            // and 4 and fixedSize 6.
            column.fixedOffset = layout.fixedSize;
            column.size = fixedSize;
            layout.fixedSize = static_cast<std::uint16_t>(layout.fixedSize + fixedSize);
        } else {
            column.varIndex = layout.varCount++;
            // Text's declared size is 255 bytes in Jet 3 and 510 in Jet 4. Memo and Ole keep 0.
            const std::uint16_t textBytes = format.jet3 ? kMaxTextChars : 2 * kMaxTextChars;
            column.size = wanted.type == StoredType::Text ? textBytes : 0;
        }
        layout.columns.push_back(std::move(column));
    }
    return layout;
}

}  // namespace mervosk::testsupport::jet
