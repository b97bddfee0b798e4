// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/submission/TemplateDb.h"

#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace mervosk::submission {

void writeTemplateDb(const std::filesystem::path& file, const std::vector<std::optional<std::string>>& templates) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + file.string());
    }
    const auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(message);
        }
    };
    exec("create table seo_url (id integer primary key, p_url text)");
    exec("begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into seo_url (id, p_url) values (?, ?)", -1, &insert, nullptr);
    const auto count = static_cast<sqlite3_int64>(templates.size());
    for (sqlite3_int64 i = 0; i < count; ++i) {
        sqlite3_bind_int64(insert, 1, count - i);
        const auto& text = templates[static_cast<std::size_t>(i)];
        if (text) {
            sqlite3_bind_text(insert, 2, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(insert, 2);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("commit");
    sqlite3_close(db);
}

TempDir::TempDir() {
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("mervosk-run-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace mervosk::submission
