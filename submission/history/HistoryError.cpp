// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryError.h"

#include "platform/db/PathText.h"
#include "platform/db/SqliteFailure.h"

namespace mervosk::history {

// The message is what the user later reads through what().
HistoryError::HistoryError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

HistoryError HistoryError::unreadable(const std::filesystem::path& file, std::string_view reason) {
    return {Kind::Unreadable, "无法读取历史记录文件 " + db::pathText(file) + "：" + std::string(reason)};
}

HistoryError HistoryError::foreign(const std::filesystem::path& file, std::string_view table) {
    return {Kind::Foreign,
            db::pathText(file) + " 不是 Mervosk 的历史记录文件（表 " + std::string(table) + " 缺少应有的列）"};
}

HistoryError HistoryError::newerFormat(const std::filesystem::path& file, long long version) {
    return {Kind::NewerFormat, "历史记录文件 " + db::pathText(file) + " 由较新版本的 Mervosk 写成（格式 " +
                                   std::to_string(version) + "），本程序不改动它"};
}

HistoryError HistoryError::noLocation() {
    return {Kind::NoLocation, "环境变量 XDG_DATA_HOME 和 HOME 都没有给出文件夹，无法确定历史记录文件的位置"};
}

HistoryError HistoryError::busy(const std::filesystem::path& file, std::string_view reason) {
    return {Kind::Busy,
            "历史记录正被其他程序占用（" + db::pathText(file) + "：" + std::string(reason) + "），请稍后再试"};
}

// Busy is kept as its own kind, for which the user is told to try again later; Damaged and
// CannotOpen get an explanatory prefix before SQLite's text, and every other kind is Unreadable
// with SQLite's text as it is.
HistoryError HistoryError::ofSqlite(const std::filesystem::path& file, const db::SqliteFailure& failure) {
    switch (failure.kind()) {
        case db::SqliteFailure::Kind::Busy:
            return busy(file, failure.what());
        case db::SqliteFailure::Kind::Damaged:
            return unreadable(file, "文件已损坏（" + std::string(failure.what()) + "）");
        case db::SqliteFailure::Kind::CannotOpen:
            return unreadable(file, "无法打开文件（" + std::string(failure.what()) + "）");
        default:
            return unreadable(file, failure.what());
    }
}

}  // namespace mervosk::history
