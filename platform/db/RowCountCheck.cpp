// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/RowCountCheck.h"

#include "platform/db/PathText.h"

namespace mervosk::db {

// Compares the row count the snapshot says its file declares with the rows it actually holds, and
// builds the message only when a count is declared and differs; declared 120 but 118 read yields a
// warning.
std::optional<std::string> rowCountWarning(const std::filesystem::path& file, std::string_view table,
                                           const TableSnapshot& rows) {
    const std::optional<std::size_t> declared = rows.declaredRowCount();
    if (!declared || *declared == rows.rowCount()) {
        return std::nullopt;
    }
    return "警告：数据库文件 " + pathText(file) + " 的表 " + std::string(table) + " 自身记载有 " +
           std::to_string(*declared) + " 行，实际读出 " + std::to_string(rows.rowCount()) + " 行，文件可能已损坏";
}

}  // namespace mervosk::db
