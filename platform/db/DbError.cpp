// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/DbError.h"

#include "platform/db/PathText.h"

namespace mervosk::db {

// The kind is kept next to the message so that callers can branch on kind() while what() is shown
// to the user.
DbError::DbError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

// Each factory builds its message around pathText(file) and returns through this two-argument
// constructor.
DbError DbError::fileMissing(const std::filesystem::path& file) {
    return {Kind::FileMissing, "找不到数据库文件：" + pathText(file)};
}

DbError DbError::notADatabase(const std::filesystem::path& file) {
    return {Kind::NotADatabase, pathText(file) + " 不是数据库文件（既不是 Access 也不是 SQLite）"};
}

// The reason is appended verbatim after the path, so callers pass a complete phrase.
DbError DbError::cannotRead(const std::filesystem::path& file, std::string_view reason) {
    return {Kind::CannotRead, "无法读取数据库文件 " + pathText(file) + "：" + std::string(reason)};
}

DbError DbError::noSuchTable(const std::filesystem::path& file, std::string_view table) {
    return {Kind::NoSuchTable, "数据库 " + pathText(file) + " 中没有表 " + std::string(table)};
}

// Both table and column are quoted as the caller gave them, not as the file spells them.
DbError DbError::noSuchColumn(const std::filesystem::path& file, std::string_view table, std::string_view column) {
    return {Kind::NoSuchColumn,
            "数据库 " + pathText(file) + " 的表 " + std::string(table) + " 中没有列 " + std::string(column)};
}

}  // namespace mervosk::db
