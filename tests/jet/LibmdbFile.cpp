// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/jet/LibmdbFile.h"

#include <memory>
#include <set>
#include <stdexcept>

namespace mervosk::testsupport {
namespace {

// The mask keeps the low 13 bits of the row start that mdb_find_row reports, so a start of 0x2010
// reaches mdb_crack_row as 0x0010.
constexpr int kOffsetMask = 0x1FFF;

// This deleter lets readTable hold the table definition in a unique_ptr, so mdb_free_tabledef runs
// on every way out, including the throws after the table is read.
struct TableCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

}  // namespace

// The constructor throws when mdb_open returns null, so every other member can use m_mdb without a
// null check.
LibmdbFile::LibmdbFile(const std::filesystem::path& file) : m_mdb(mdb_open(file.c_str(), MDB_NOFLAGS)) {
    if (m_mdb == nullptr) {
        throw std::runtime_error("libmdb cannot open " + file.string());
    }
    // Each column buffer in readTable is kBindSize bytes, and this call sets libmdb's bind size to
    // that same number.
    mdb_set_bind_size(m_mdb, kBindSize);
}

LibmdbFile::~LibmdbFile() {
    mdb_close(m_mdb);
}

std::vector<std::string> LibmdbFile::userTables() {
    // The catalog is read again on each call, and the names come back in catalog order.
    if (mdb_read_catalog(m_mdb, MDB_TABLE) == nullptr) {
        throw std::runtime_error("libmdb cannot read the catalog");
    }
    std::vector<std::string> names;
    for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
        // Entries for which mdb_is_user_table is false are skipped.
        if (mdb_is_user_table(entry)) {
            names.emplace_back(entry->object_name);
        }
    }
    return names;
}

std::optional<ReadBackTable> LibmdbFile::readTable(const std::string& name) {
    std::string wanted = name;  // libmdb takes a non-const name
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table_by_name(m_mdb, wanted.data(), MDB_TABLE));
    // An unknown name gives nullopt, while a table that exists but whose columns cannot be read
    // throws.
    if (!table) {
        return std::nullopt;
    }
    if (mdb_read_columns(table.get()) == nullptr) {
        throw std::runtime_error("libmdb cannot read the columns of " + name);
    }
    ReadBackTable result;
    result.declaredRows = table->num_rows;
    // This is the first byte of the usage map, or -1 when the map is empty.
    result.usageMapType = table->map_sz > 0 ? table->usage_map[0] : -1;
    const unsigned columnCount = table->num_cols;
    // There is one zeroed buffer per column, and each length starts at -1 until a fetch writes it.
    std::vector<std::vector<char>> buffers(columnCount, std::vector<char>(kBindSize));
    std::vector<int> lengths(columnCount, -1);
    std::vector<MdbColumn*> columns;
    for (unsigned i = 0; i < columnCount; ++i) {
        columns.push_back(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i)));
        result.columnNames.emplace_back(columns.back()->name);
        result.columnTypes.push_back(columns.back()->col_type);
        // libmdb numbers bound columns from 1, so column i binds as i + 1.
        mdb_bind_column(table.get(), static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }

    std::set<guint32> pages;
    std::vector<MdbField> fields(columnCount);
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        // The null mask is not part of what fetching reports; crack the row just read to see it.
        int start = 0;
        size_t size = 0;
        // cur_row - 1 addresses the row mdb_fetch_row just returned; a failed lookup or crack
        // throws rather than giving a row without its null flags.
        if (mdb_find_row(m_mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(table.get(), start & kOffsetMask, size, fields.data()) < 0) {
            throw std::runtime_error("libmdb cannot crack a row of " + name);
        }
        // Pages go into a set, so rows read from pages 3, 3 and 5 give dataPages 2.
        pages.insert(table->cur_phys_pg);
        std::vector<ReadBackCell>& row = result.cells.emplace_back();
        for (unsigned i = 0; i < columnCount; ++i) {
            ReadBackCell cell;
            cell.null = fields[i].is_null != 0;
            // assign(const char*) copies only up to the first NUL in the bound buffer.
            cell.bound.assign(buffers[i].data());
            cell.boundLength = lengths[i];
            cell.valueLength = columns[i]->cur_value_len;
            // Only a non-null Memo value with at least the 12-byte header gets a form; otherwise
            // memoForm stays -1.
            if (columns[i]->col_type == MDB_MEMO && !cell.null && fields[i].siz >= 12) {
                // The top two bits of byte 3 are kept, so a byte of 0x85 gives 0x80 and a byte of
                // 0x05 gives 0.
                cell.memoForm = static_cast<unsigned char*>(fields[i].value)[3] & 0xC0;
            }
            row.push_back(std::move(cell));
        }
    }
    result.dataPages = pages.size();
    return result;
}

}  // namespace mervosk::testsupport
