// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/TableDefinition.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/jet/JetText.h"
#include "tests/support/jet/LittleEndian.h"

namespace mervosk::testsupport::jet {
namespace {

// A definition page has 8 header bytes: type, flag, two bytes of free space or 'VC', then the next
// page's number.
constexpr std::size_t kPageHeader = 8;
constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::uint16_t kGeneralSortOrder = 0x0409;
constexpr std::uint8_t kFixedFlag = 0x01;
constexpr std::uint8_t kAlwaysSetFlag = 0x02;
constexpr std::uint8_t kCompressedUnicode = 0x01;

void appendZeros(std::vector<std::uint8_t>& out, std::size_t count) {
    out.insert(out.end(), count, 0);
}

std::size_t bytesPerPage(const JetFormat& format) {
    return format.pageSize() - kPageHeader;
}

bool isTextual(const ColumnLayout& column) {
    return column.type == StoredType::Text || column.type == StoredType::Memo;
}

std::uint8_t columnFlags(const ColumnLayout& column) {
    return static_cast<std::uint8_t>(kAlwaysSetFlag | (column.fixed ? kFixedFlag : 0));
}

// Jet 3 keeps a text column's code page where Jet 4 keeps its compression flag.
void appendJet3Column(std::vector<std::uint8_t>& out, const ColumnLayout& column, std::uint16_t codePage) {
    // Jet 3 entry: 1+2+2+2+2+2+2+1+2+2 = 18 bytes. Its sort order and code page take the places of
    // Jet 4's fields.
    out.push_back(static_cast<std::uint8_t>(column.type));
    appendU16(out, column.number);
    appendU16(out, column.fixed ? 0 : column.varIndex);
    appendU16(out, column.number);
    appendU16(out, 0);
    appendU16(out, isTextual(column) ? kGeneralSortOrder : 0);
    appendU16(out, isTextual(column) ? codePage : 0);
    out.push_back(columnFlags(column));
    appendU16(out, column.fixedOffset);
    appendU16(out, column.size);
}

void appendName(std::vector<std::uint8_t>& out, const std::string& name, const JetFormat& format) {
    if (format.jet3) {
        const std::vector<std::uint8_t> bytes = codePageBytes(name, format.codePage);
        out.push_back(static_cast<std::uint8_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        return;
    }
    const std::vector<std::uint8_t> bytes = ucs2Bytes(utf8ToUcs2(name));
    // The length counts bytes of UCS-2, twice the number of units: "Name" gives 8.
    appendU16(out, static_cast<std::uint16_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Jet 4 entry: 1+4+2+2+2+2+2+1+1+4+2+2 = 25 bytes. Textual columns get the general sort order and
// the compression flag.
void appendColumn(std::vector<std::uint8_t>& out, const ColumnLayout& column) {
    const bool textual = isTextual(column);
    out.push_back(static_cast<std::uint8_t>(column.type));
    appendZeros(out, 4);
    appendU16(out, column.number);
    appendU16(out, column.fixed ? 0 : column.varIndex);
    appendU16(out, column.number);
    appendU16(out, textual ? kGeneralSortOrder : 0);
    appendU16(out, 0);
    out.push_back(columnFlags(column));
    out.push_back(textual ? kCompressedUnicode : 0);
    appendZeros(out, 4);
    appendU16(out, column.fixedOffset);
    appendU16(out, column.size);
}

}  // namespace

std::vector<std::uint8_t> encodeTableDefinition(const TableLayout& layout, const TableFacts& facts,
                                                const JetFormat& format) {
    const auto columnCount = static_cast<std::uint16_t>(layout.columns.size());
    std::vector<std::uint8_t> out;
    // The first four bytes get the total length of the definition at the end, once everything has
    // been appended.
    appendU32(out, 0);  // length, filled in below
    if (!format.jet3) {
        appendU32(out, 0);
    }
    appendU32(out, facts.rowCount);
    appendU32(out, 0);  // next autonumber
    if (!format.jet3) {
        appendZeros(out, 16);
    }
    out.push_back(layout.system ? kSystemTable : kUserTable);
    // Written as the column count because every row this writer produces holds all columns.
    appendU16(out, columnCount);  // most columns a row has held
    appendU16(out, layout.varCount);
    appendU16(out, columnCount);
    appendU32(out, 0);  // logical indexes
    appendU32(out, 0);  // index entries
    appendU32(out, facts.usageMap);
    appendU32(out, facts.freeMap);
    for (const ColumnLayout& column : layout.columns) {
        if (format.jet3) {
            appendJet3Column(out, column, format.codePage);
        } else {
            appendColumn(out, column);
        }
    }
    for (const ColumnLayout& column : layout.columns) {
        appendName(out, column.name, format);
    }
    appendU16(out, 0xFFFF);  // no usage maps of single columns follow
    // The length counts the whole vector, including these four bytes themselves.
    putU32(out.data(), static_cast<std::uint32_t>(out.size()));
    return out;
}

std::size_t tableDefinitionPageCount(std::size_t bytes, const JetFormat& format) {
    // Integer division plus one pages. If a page holds 4088 bytes, 4087 bytes need 1 page, while
    // exactly 4088 need 2, the second staying empty.
    return bytes / bytesPerPage(format) + 1;
}

void writeTableDefinition(PageFile& file, const std::vector<std::uint32_t>& pages,
                          const std::vector<std::uint8_t>& definition) {
    const JetFormat& format = file.format();
    // The caller must allocate its pages with tableDefinitionPageCount, or the chain and the data
    // would disagree.
    if (pages.size() != tableDefinitionPageCount(definition.size(), format)) {
        throw std::logic_error("Jet writer: table definition pages miscounted");
    }
    const std::size_t perPage = bytesPerPage(format);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Both ends clamp to the definition's size, so a trailing empty page gets an empty range
        // and holds only its header.
        const std::size_t start = std::min(definition.size(), i * perPage);
        const std::size_t end = std::min(definition.size(), start + perPage);
        std::uint8_t* page = file.page(pages[i]);
        page[0] = 0x02;
        page[1] = 0x01;
        if (format.jet3) {
            page[2] = 'V';
            page[3] = 'C';
        } else {
            // Jet 4 stores the page's free bytes here, and Jet 3 stores 'V','C' instead. For a
            // full page the free count is 0.
            putU16(page + 2, static_cast<std::uint16_t>(perPage - (end - start)));
        }
        // Each page links to the next; 0 ends the chain.
        putU32(page + 4, i + 1 < pages.size() ? pages[i + 1] : 0);
        std::copy(definition.begin() + static_cast<std::ptrdiff_t>(start),
                  definition.begin() + static_cast<std::ptrdiff_t>(end), page + kPageHeader);
    }
}

}  // namespace mervosk::testsupport::jet
