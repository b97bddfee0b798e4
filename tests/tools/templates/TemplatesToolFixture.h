// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "submission/TemplateStore.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::tools {

/// Runs mervosk-templates in a fresh folder of its own.
class TemplatesToolTest : public testing::Test {
protected:
    testsupport::ToolResult run(const std::vector<std::string>& arguments) {
        return testsupport::runTool(MERVOSK_TEMPLATES_EXE, arguments, m_folder.path());
    }
    /// import with `options` before the two files.
    testsupport::ToolResult runImport(const std::vector<std::string>& options, const std::string& list,
                                      const std::string& database) {
        std::vector<std::string> arguments{"import"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {list, database});
        return run(arguments);
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    /// The templates of `name` in the order a run walks them, read as the program reads them.
    std::vector<std::string> walk(const std::string& name) const {
        submission::TemplateStore store(m_folder / name);
        store.openTemplateList();
        std::vector<std::string> walked;
        for (; !store.atEnd(); store.next()) {
            walked.push_back(store.currentTemplate());
        }
        return walked;
    }
    /// A store written by another program: `sql` run on a new SQLite file.
    void makeStore(const std::string& name, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((m_folder / name).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    /// Rows of seo_url as "id|p_url", largest id first.
    std::vector<std::string> rows(const std::string& name) {
        sqlite3* db = nullptr;
        std::vector<std::string> result;
        EXPECT_EQ(sqlite3_open_v2((m_folder / name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "select id, p_url from seo_url order by id desc", -1, &statement, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* url = reinterpret_cast<const char*>(sqlite3_column_blob(statement, 1));
            result.push_back(
                std::to_string(sqlite3_column_int64(statement, 0)) + "|" +
                std::string(url == nullptr ? "" : url, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }
    testsupport::TempFolder m_folder;
};

}  // namespace mervosk::tools
