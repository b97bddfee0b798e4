// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/jet/JetWriter.h"

namespace mervosk::testsupport {

/// One value as libmdb reports it.
struct ReadBackCell {
    bool null = false;     // the row's null mask, through mdb_crack_row
    std::string bound;     // what mdb_fetch_row wrote to the bound buffer
    int boundLength = -1;  // what it wrote to the bound length
    int valueLength = -1;  // MdbColumn::cur_value_len, the value's bytes in the row
    int memoForm = -1;     // Memo header flags: 0x80 inline, 0x40 one LVAL row, 0 a chain; -1 if no header
};

/// A table as libmdb reads it back.
struct ReadBackTable {
    std::vector<std::string> columnNames;
    std::vector<int> columnTypes;  // MDB_LONGINT, MDB_TEXT, MDB_MEMO, ...
    std::vector<std::vector<ReadBackCell>> cells;
    unsigned declaredRows = 0;  // the row count in the table definition
    std::size_t dataPages = 0;  // distinct pages the rows came from
    int usageMapType = -1;

    /// The values: Null where the null mask says so, a number for Long columns, else the text.
    std::vector<std::vector<JetValue>> values() const;
};

}  // namespace mervosk::testsupport
