// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/AccessDatabase.h"

#include <vector>

#include "platform/db/AccessHandle.h"
#include "platform/db/AccessTable.h"
#include "platform/db/DbError.h"
#include "platform/db/PlainName.h"
#include "platform/db/RowOrder.h"

namespace mervosk::db {
AccessDatabase::AccessDatabase(const std::filesystem::path& file)
    : m_file(file), m_handle(std::make_unique<AccessHandle>(file)) {}

AccessDatabase::~AccessDatabase() = default;

TableSnapshot AccessDatabase::readTableDescending(std::string_view table, std::string_view keyColumn) {
    requirePlainName(table);
    requirePlainName(keyColumn);
    // libmdb keeps the last page and the catalogue it read; a fresh handle sees the file as it is now.
    m_handle = std::make_unique<AccessHandle>(m_file);
    MdbCatalogEntry* entry = m_handle->findTable(table);
    if (entry == nullptr) {
        throw DbError::noSuchTable(m_file, table);
    }
    AccessTable rows(*m_handle, *entry);
    TableSnapshot snapshot(rows.columnNames());
    const auto key = snapshot.findColumn(keyColumn);
    if (!key) {
        throw DbError::noSuchColumn(m_file, table, keyColumn);
    }
    std::vector<ValueView> row;
    while (rows.fetch(row)) {
        snapshot.appendRow(row);
    }
    snapshot.setDeclaredRowCount(rows.declaredRowCount());
    sortRowsDescending(snapshot, *key);
    return snapshot;
}

}  // namespace mervosk::db
