// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/AccessTable.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/db/DbError.h"
#include "platform/db/JetText.h"

namespace mervosk::db {
namespace {

constexpr int rowOffsetMask = 0x1FFF;  // the high bits of a row offset are flags
constexpr std::uint32_t longValueInline = 0x80000000;
constexpr std::uint32_t longValueOnePage = 0x40000000;
constexpr std::uint32_t longValueLengthMask = 0x3FFFFFFF;

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint64_t le64(const unsigned char* p) {
    return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// The bytes a value of a fixed-width type is read from; 0 for types of any length.
std::size_t fixedWidth(int type) {
    switch (type) {
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case MDB_FLOAT:
            return 4;
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case MDB_MONEY:
            return 8;
        case MDB_NUMERIC:
            return 17;
        default:
            return 0;
    }
}

}  // namespace

AccessTable::AccessTable(const AccessHandle& handle, MdbCatalogEntry& entry)
    : m_handle(handle),
      m_jet3Text(handle.isJet3()
                     ? std::make_unique<text::TextConverter>("UTF-8", jet3Charset(handle.codePage()).c_str())
                     : nullptr) {
    m_table = handle.hasUsageMap(entry.table_pg) ? mdb_read_table(&entry) : nullptr;
    if (m_table == nullptr) {
        throw DbError::cannotRead(handle.file(), "无法读取表 " + std::string(entry.object_name) + " 的定义");
    }
    if (mdb_read_columns(m_table) == nullptr) {
        mdb_free_tabledef(m_table);
        m_table = nullptr;
        throw DbError::cannotRead(handle.file(), "无法读取表 " + std::string(entry.object_name) + " 的列");
    }
    m_fields.resize(m_table->num_cols);
    m_scratch.resize(m_table->num_cols);
    mdb_rewind_table(m_table);
}

AccessTable::~AccessTable() {
    mdb_free_tabledef(m_table);
}

std::vector<std::string> AccessTable::columnNames() const {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < m_table->num_cols; ++i) {
        names.emplace_back(static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i))->name);
    }
    return names;
}

bool AccessTable::fetch(std::vector<ValueView>& row) {
    if (m_table->num_cols == 0 || mdb_fetch_row(m_table) == 0) {
        return false;
    }
    // mdb_fetch_row gives a Null and an empty text alike, so the row it just read (still on the current
    // page, at cur_row - 1) is split again here for its null mask.
    MdbHandle* mdb = m_handle.get();
    int start = 0;
    std::size_t size = 0;
    if (mdb_find_row(mdb, static_cast<int>(m_table->cur_row) - 1, &start, &size) != 0 ||
        mdb_crack_row(m_table, start & rowOffsetMask, size, m_fields.data()) < 0) {
        throw DbError::cannotRead(m_handle.file(), "表 " + std::string(m_table->name) + " 中有一行无法读取");
    }
    ++m_rowsRead;
    row.resize(m_table->num_cols);
    for (unsigned int i = 0; i < m_table->num_cols; ++i) {
        const MdbField& field = m_fields[i];
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, field.colnum));
        requireInRow(*column, field, start & rowOffsetMask, size);
        row[i] = readValue(*column, field, m_scratch[i]);
    }
    return true;
}

// libmdb takes a value's place from the row's own offset table without checking it against the row: in a
// damaged row a value may start outside it, end before it starts or be too short for its type.
void AccessTable::requireInRow(const MdbColumn& column, const MdbField& field, int rowStart,
                               std::size_t rowSize) const {
    if (field.is_null || column.col_type == MDB_BOOL) {
        return;
    }
    const auto start = static_cast<long long>(field.start);
    const auto size = static_cast<long long>(field.siz);
    const auto first = static_cast<long long>(rowStart);
    const auto end = first + static_cast<long long>(rowSize);
    const auto width = static_cast<long long>(fixedWidth(column.col_type));
    if (start < first || size < 0 || start + size > end || size < width ||
        end > static_cast<long long>(m_handle.get()->fmt->pg_size)) {
        throw DbError::cannotRead(m_handle.file(), "表 " + std::string(m_table->name) + " 中按文件顺序的第 " +
                                                       std::to_string(m_rowsRead) + " 行已损坏（列 " +
                                                       std::string(column.name) + " 的位置超出了这一行）");
    }
}

ValueView AccessTable::readValue(const MdbColumn& column, const MdbField& field, std::string& scratch) const {
    if (column.col_type == MDB_BOOL) {
        return ValueView::integer(field.is_null ? 0 : 1);  // a Yes/No keeps its value in the null mask
    }
    if (field.is_null) {
        return {};
    }
    MdbHandle* mdb = m_handle.get();
    const unsigned char* at = mdb->pg_buf + field.start;
    const auto size = static_cast<std::size_t>(field.siz);
    switch (column.col_type) {
        case MDB_BYTE:
            return ValueView::integer(at[0]);
        case MDB_INT:
            return ValueView::integer(static_cast<std::int16_t>(le16(at)));
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return ValueView::integer(static_cast<std::int32_t>(le32(at)));
        case MDB_FLOAT: {
            float f = 0;
            const std::uint32_t bits = le32(at);
            std::memcpy(&f, &bits, sizeof f);
            return ValueView::real(f);
        }
        case MDB_DOUBLE:
        case MDB_DATETIME: {
            double d = 0;
            const std::uint64_t bits = le64(at);
            std::memcpy(&d, &bits, sizeof d);
            return ValueView::real(d);
        }
        case MDB_MONEY:
            return ValueView::real(static_cast<double>(static_cast<std::int64_t>(le64(at))) / 10000.0);
        case MDB_NUMERIC: {
            char* text = mdb_numeric_to_string(mdb, field.start, column.col_scale, column.col_prec);
            double d = 0;
            std::from_chars(text, text + std::strlen(text), d);
            g_free(text);
            return ValueView::real(d);
        }
        case MDB_TEXT:
            readText({reinterpret_cast<const char*>(at), size}, scratch);
            return ValueView::text(scratch);
        case MDB_MEMO:
            readText(readLongValue(field), scratch);
            return ValueView::text(scratch);
        case MDB_OLE:
            scratch = readLongValue(field);
            return ValueView::binary(scratch);
        default:
            return ValueView::binary(std::string_view(reinterpret_cast<const char*>(at), size));
    }
}

// A Memo or OLE value: a 12-byte header in the row, the data inline or on "long value" pages.
std::string AccessTable::readLongValue(const MdbField& field) const {
    MdbHandle* mdb = m_handle.get();
    const auto size = static_cast<std::size_t>(field.siz);
    if (size < MDB_MEMO_OVERHEAD) {
        return {};
    }
    const unsigned char* header = mdb->pg_buf + field.start;
    const std::uint32_t flags = le32(header);
    const std::uint32_t length = flags & longValueLengthMask;
    if ((flags & longValueInline) != 0) {
        return {reinterpret_cast<const char*>(header) + MDB_MEMO_OVERHEAD, size - MDB_MEMO_OVERHEAD};
    }
    const auto unreadable = [&] {
        return DbError::cannotRead(m_handle.file(), "表 " + std::string(m_table->name) + " 中有一个长文本无法读取");
    };
    auto pageRow = static_cast<int>(le32(header + 4));
    void* page = nullptr;
    int offset = 0;
    std::size_t rowSize = 0;
    if ((flags & longValueOnePage) != 0) {
        if (mdb_find_pg_row(mdb, pageRow, &page, &offset, &rowSize) != 0) {
            throw unreadable();
        }
        return {static_cast<const char*>(page) + offset, rowSize};
    }
    if ((flags & 0xFF000000) != 0) {
        throw unreadable();
    }
    // Pages chained by a 4-byte link in front of each piece; the stated length bounds the walk.
    std::string data;
    while (pageRow != 0) {
        if (mdb_find_pg_row(mdb, pageRow, &page, &offset, &rowSize) != 0 || rowSize <= 4 ||
            data.size() + rowSize - 4 > length) {
            throw unreadable();
        }
        const auto* piece = static_cast<const unsigned char*>(page) + offset;
        data.append(reinterpret_cast<const char*>(piece) + 4, rowSize - 4);
        pageRow = static_cast<int>(le32(piece));
    }
    return data;
}

void AccessTable::readText(std::string_view raw, std::string& utf8) const {
    if (!m_handle.isJet3()) {
        decodeJet4Text(raw, utf8);
        return;
    }
    // Jet 3 keeps text in the code page its header names; libmdb would take CP1252 whatever it says.
    utf8 = m_jet3Text->convertLossy(raw, "?");
}

}  // namespace mervosk::db
