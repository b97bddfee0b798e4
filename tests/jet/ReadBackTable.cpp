// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/jet/ReadBackTable.h"

#include <glib.h>  // before mdbtools.h, see LibmdbFile.h
#include <mdbtools.h>

namespace mervosk::testsupport {

// A cell whose null flag is set becomes monostate. For any other cell, the column type picks the
// form: a Long column parses the bound text with std::stol and narrows it to int32, and every
// other type keeps the text.
std::vector<std::vector<JetValue>> ReadBackTable::values() const {
    std::vector<std::vector<JetValue>> rows;
    for (const std::vector<ReadBackCell>& row : cells) {
        std::vector<JetValue>& out = rows.emplace_back();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].null) {
                out.emplace_back(std::monostate{});
            } else if (columnTypes[i] == MDB_LONGINT) {
                // For example, the bound text "-42" gives -42. std::stol throws
                // std::invalid_argument on text that is not a number.
                out.emplace_back(static_cast<std::int32_t>(std::stol(row[i].bound)));
            } else {
                out.emplace_back(row[i].bound);
            }
        }
    }
    return rows;
}

}  // namespace mervosk::testsupport
