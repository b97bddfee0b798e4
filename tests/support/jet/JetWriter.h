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
///
/// The file is laid out as Access lays it out, without indexes: the catalog MSysObjects on page 2,
/// a definition page per table, data pages, and long-value pages for Memo values over 64 bytes.
/// Text holds up to 255 characters; Text and Memo use Access's Unicode compression where it is
/// shorter (Memo only up to 1,024 characters). Characters beyond U+FFFF are refused (UCS-2 only).
/// Names have 1 to 64 characters and are unique without regard to case. A file holds at most
/// 32,600 pages (about 127 MiB).
///
/// Null and empty text through libmdb 1.0: mdb_fetch_row writes "" and length 0 to the bound
/// buffer for both, and mdb-export prints both as an empty field. Only the row's null mask tells
/// them apart; right after mdb_fetch_row(table) it is read with
///     mdb_find_row(mdb, table->cur_row - 1, &start, &size);
///     mdb_crack_row(table, start & 0x1FFF, size, fields);  // fields[i].is_null, i as in table->columns
/// (For Memo alone, MdbColumn::cur_value_len is also 12 for an empty value and 0 for Null.)
void writeJet4File(const std::filesystem::path& file, const std::vector<JetTable>& tables);

/// The same in the Jet 3 (Access 97) format, whose header names `codePage` (936: GBK) and whose texts and
/// names are stored in it. Rows stay under 256 bytes and a Text value under 256 bytes of the code page;
/// a character the code page cannot hold is refused like any value that does not fit.
void writeJet3File(const std::filesystem::path& file, const std::vector<JetTable>& tables, std::uint16_t codePage);

}  // namespace mervosk::testsupport
