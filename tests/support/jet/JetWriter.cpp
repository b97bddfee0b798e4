// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/JetWriter.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "tests/support/jet/Catalog.h"
#include "tests/support/jet/DatabaseHeader.h"
#include "tests/support/jet/JetText.h"
#include "tests/support/jet/PageFile.h"
#include "tests/support/jet/RowPagePacker.h"
#include "tests/support/jet/TableDefinition.h"
#include "tests/support/jet/TableLayout.h"
#include "tests/support/jet/TableRows.h"
#include "tests/support/jet/UsageMap.h"

namespace mervosk::testsupport {
namespace {

using namespace jet;

constexpr std::size_t kMaxNameChars = 64;
constexpr std::uint32_t kCatalogPage = 2;
constexpr std::size_t kFreeMapBitmapBytes = 64 - 5;

// Jet compares names without regard to case, as libmdb does (ASCII only).
std::string foldCase(std::string name) {
    // Only ASCII is folded. The bytes of other UTF-8 characters are left as they are, so "É" and
    // "é" count as different names.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return name;
}

void checkName(const std::string& name, const std::string& what) {
    std::u16string ucs2;
    try {
        ucs2 = utf8ToUcs2(name);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(what + " '" + name + "': " + error.what());
    }
    // The limit counts UCS-2 characters, not UTF-8 bytes. "€" counts as one character although it
    // takes three bytes.
    if (ucs2.empty() || ucs2.size() > kMaxNameChars) {
        throw std::runtime_error(what + " '" + name + "' must have 1 to 64 characters");
    }
}

void checkUnique(std::vector<std::string> names, const std::string& what) {
    // The names are taken by value, so a copy is folded and sorted. Sorting puts equal names next
    // to each other, where one adjacent_find catches them. The message shows the folded form.
    std::transform(names.begin(), names.end(), names.begin(), foldCase);
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice != names.end()) {
        throw std::runtime_error(what + " '" + *twice + "' appears twice");
    }
}

StoredType storedType(JetType type) {
    switch (type) {
        case JetType::Long:
            return StoredType::Long;
        case JetType::Text:
            return StoredType::Text;
        case JetType::Memo:
            return StoredType::Memo;
    }
    // Reached only for a value outside the three enumerators.
    throw std::logic_error("Jet writer: unknown column type");
}

TableLayout userLayout(const JetTable& table, const JetFormat& format) {
    checkName(table.name, "table");
    std::vector<ColumnSpec> specs;
    std::vector<std::string> names;
    for (const JetColumn& column : table.columns) {
        checkName(column.name, "column of table '" + table.name + "'");
        specs.push_back({column.name, storedType(column.type)});
        names.push_back(column.name);
    }
    checkUnique(names, "in table '" + table.name + "' the column");
    return makeTableLayout(table.name, false, specs, format);
}

struct PlannedTable {
    TableLayout layout;
    // Points either to the caller's rows or to writeJetFile's catalogRows. catalogRows is filled
    // only after the pages are planned, and both outlive the plan.
    const std::vector<std::vector<JetValue>>* rows;
    std::vector<std::uint32_t> definitionPages;
    std::vector<std::uint32_t> dataPages;
};

std::vector<std::uint32_t> reservePages(PageFile& file, std::size_t count) {
    std::vector<std::uint32_t> pages;
    for (std::size_t i = 0; i < count; ++i) {
        pages.push_back(file.allocate());
    }
    return pages;
}

// Page 1 records which pages of the file are in use; PageFile::maxPages() keeps that to one row.
void writeGlobalUsageMap(PageFile& file) {
    // Every page from 0 to pageCount - 1 is marked in use, pages 0 and 1 included. The bitmap
    // rounds up to whole bytes, so 13 pages take 2 bytes.
    std::vector<std::uint32_t> all(file.pageCount());
    std::iota(all.begin(), all.end(), 0u);
    RowPagePacker page1(file, 0, 1);
    page1.add(inlineUsageMap(0, (all.size() + 7) / 8, all));
}

void writeJetFile(const std::filesystem::path& file, const std::vector<JetTable>& tables, const JetFormat& format) {
    std::vector<PlannedTable> planned;
    std::vector<std::vector<JetValue>> catalogRows;
    // The catalog is planned first, so it gets the first definition page after pages 0 and 1; this
    // is checked against kCatalogPage below. Its rows reach it later, through the pointer.
    planned.push_back({catalogLayout(format), &catalogRows, {}, {}});
    // MSysObjects takes part in the uniqueness check, so no user table can reuse its name in any
    // letter case.
    std::vector<std::string> tableNames{planned.front().layout.name};
    for (const JetTable& table : tables) {
        planned.push_back({userLayout(table, format), &table.rows, {}, {}});
        tableNames.push_back(table.name);
    }
    checkUnique(tableNames, "the table");

    PageFile pages(format);
    writeDatabaseHeader(pages.page(pages.allocate()), format);
    pages.allocate();  // page 1, the global usage map, written last
    for (PlannedTable& table : planned) {
        // The page count comes from an encoding with empty facts, made before any page number is
        // known. The final encoding, with real facts, is written into these same reserved pages.
        const std::size_t bytes = encodeTableDefinition(table.layout, {}, format).size();
        table.definitionPages = reservePages(pages, tableDefinitionPageCount(bytes, format));
    }
    if (planned.front().definitionPages.front() != kCatalogPage) {
        throw std::logic_error("Jet writer: the catalog must be defined on page 2");
    }
    for (const PlannedTable& table : planned) {
        // A catalog row needs its table's first definition page, the catalog's own included. The
        // rows are therefore built only after every definition is reserved and before any rows are
        // written.
        catalogRows.push_back(catalogRow(table.definitionPages.front(), table.layout.name, table.layout.system));
    }

    for (PlannedTable& table : planned) {
        table.dataPages = writeTableRows(pages, table.layout, *table.rows, table.definitionPages.front());
    }
    // Each table's usage map and free map are added as rows onto shared pages. The addresses these
    // return go into its definition, so definitions can be written only after this.
    RowPagePacker mapRows(pages, 0);
    for (PlannedTable& table : planned) {
        TableFacts facts;
        facts.rowCount = static_cast<std::uint32_t>(table.rows->size());
        facts.usageMap = mapRows.add(tableUsageMap(pages, table.dataPages));
        facts.freeMap = mapRows.add(inlineUsageMap(0, kFreeMapBitmapBytes, {}));
        writeTableDefinition(pages, table.definitionPages, encodeTableDefinition(table.layout, facts, format));
    }
    // Written after the last allocation, so it covers every page the file ends up with.
    writeGlobalUsageMap(pages);
    pages.save(file);
}

}  // namespace

void writeJet4File(const std::filesystem::path& file, const std::vector<JetTable>& tables) {
    // A default JetFormat is Jet 4 with code page 1252.
    writeJetFile(file, tables, JetFormat{});
}

void writeJet3File(const std::filesystem::path& file, const std::vector<JetTable>& tables, std::uint16_t codePage) {
    writeJetFile(file, tables, JetFormat{true, codePage});
}

}  // namespace mervosk::testsupport
