// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteDatabase.h"

#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/PlainName.h"
#include "platform/db/SqliteStatement.h"

namespace mervosk::db {
// Opens the connection in the member list and steps a count over sqlite_master at once, so the
// schema is read here. readTableDescending checks both names, confirms the table and the key
// column through bound queries, then puts the checked names into one select and feeds each result
// row into a TableSnapshot.
SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) : m_file(file), m_connection(file) {
    SqliteStatement schema(m_connection, "select count(*) from sqlite_master");
    schema.step();
}

TableSnapshot SqliteDatabase::readTableDescending(std::string_view table, std::string_view keyColumn) {
    // Both names go into SQL text below, so they are checked before any statement is built.
    requirePlainName(table);
    requirePlainName(keyColumn);

    SqliteStatement findTable(
        m_connection, "select 1 from sqlite_master where type in ('table', 'view') and name = ?1 collate nocase");
    findTable.bindText(1, table);
    if (!findTable.step()) {
        throw DbError::noSuchTable(m_file, table);
    }
    // Looking the column up first turns a wrong name into noSuchColumn instead of an SQL error
    // from the select.
    SqliteStatement findKey(m_connection, "select 1 from pragma_table_info(?1) where name = ?2 collate nocase");
    findKey.bindText(1, table);
    findKey.bindText(2, keyColumn);
    if (!findKey.step()) {
        throw DbError::noSuchColumn(m_file, table, keyColumn);
    }

    SqliteStatement rows(m_connection,
                         "select * from [" + std::string(table) + "] order by " + std::string(keyColumn) + " desc");
    const int width = rows.columnCount();
    std::vector<std::string> columns;
    for (int i = 0; i < width; ++i) {
        columns.push_back(rows.columnName(i));
    }
    TableSnapshot snapshot(std::move(columns));
    std::vector<ValueView> row(static_cast<std::size_t>(width));
    // Views last only until the next step, so each row goes to appendRow before stepping again;
    // the row vector is reused.
    while (rows.step()) {
        for (int i = 0; i < width; ++i) {
            row[static_cast<std::size_t>(i)] = rows.value(i);
        }
        snapshot.appendRow(row);
    }
    return snapshot;
}

}  // namespace mervosk::db
