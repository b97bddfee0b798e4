// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/db/LibMdb.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/AccessHandle.h"
#include "platform/db/ValueView.h"
#include "platform/text/TextConverter.h"

namespace mervosk::db {

/// One table of an open Access file, read row by row in file order. Copy disabled.
class AccessTable {
public:
    /// Throws DbError (CannotRead) when the table definition cannot be read.
    AccessTable(const AccessHandle& handle, MdbCatalogEntry& entry);
    ~AccessTable();
    AccessTable(const AccessTable&) = delete;
    AccessTable& operator=(const AccessTable&) = delete;

    std::vector<std::string> columnNames() const;

    /// Reads the next row, one value per column, valid until the next fetch; false past the last row.
    /// Throws DbError (CannotRead).
    bool fetch(std::vector<ValueView>& row);

    /// The number of rows the table's definition says it holds; a damaged file may hold fewer or more.
    std::size_t declaredRowCount() const { return m_table->num_rows; }

private:
    /// Throws DbError (CannotRead) when the value's bytes do not lie inside its row.
    void requireInRow(const MdbColumn& column, const MdbField& field, int rowStart, std::size_t rowSize) const;
    /// Texts are decoded into `scratch`, which the view then refers to.
    ValueView readValue(const MdbColumn& column, const MdbField& field, std::string& scratch) const;
    std::string readLongValue(const MdbField& field) const;
    void readText(std::string_view raw, std::string& utf8) const;

    const AccessHandle& m_handle;
    MdbTableDef* m_table = nullptr;
    std::vector<MdbField> m_fields;
    std::vector<std::string> m_scratch;  // one per column
    std::size_t m_rowsRead = 0;
    std::unique_ptr<text::TextConverter> m_jet3Text;  // Jet 3 only: the file's code page to UTF-8
};

}  // namespace mervosk::db
