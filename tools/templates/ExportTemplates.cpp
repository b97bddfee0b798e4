// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/ExportTemplates.h"

#include <string>

#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/PathText.h"
#include "platform/db/RowCountCheck.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

void writeOut(std::FILE* out, const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        throw ToolError("无法写入标准输出");
    }
}

std::string idText(const db::ValueView& id) {
    return id.isNull() ? "Null" : id.toText();
}

}  // namespace

// The same read as the template store's: table seo_url sorted by id, largest first; p_url of each row.
int exportTemplates(const std::filesystem::path& database, std::FILE* out, std::FILE* err) {
    try {
        const auto snapshot = db::openDatabase(database)->readTableDescending("seo_url", "id");
        const auto urlColumn = snapshot.findColumn("p_url");
        if (!urlColumn) {
            throw db::DbError::noSuchColumn(database, "seo_url", "p_url");
        }
        if (const auto warning = db::rowCountWarning(database, "seo_url", snapshot)) {
            std::fprintf(err, "%s\n", warning->c_str());
        }
        const std::size_t idColumn = *snapshot.findColumn("id");
        int exitCode = 0;
        for (std::size_t row = 0; row < snapshot.rowCount(); ++row) {
            const db::ValueView url = snapshot.at(row, *urlColumn);
            const std::string where =
                "第 " + std::to_string(row + 1) + " 行（id " + idText(snapshot.at(row, idColumn)) + "）";
            if (url.isNull()) {
                std::fprintf(err, "警告：%s的 p_url 为空值 (Null)，已跳过\n", where.c_str());
                continue;
            }
            const std::string text = url.toText();
            if (text.find_first_of("\r\n") != std::string::npos) {
                std::fprintf(err, "警告：%s的模板含换行符，无法逐行输出，已跳过\n", where.c_str());
                exitCode = 1;
                continue;
            }
            writeOut(out, text + "\n");
        }
        if (std::fflush(out) != 0) {
            throw ToolError("无法写入标准输出");
        }
        return exitCode;
    } catch (const db::DbError& e) {
        throw ToolError(e.what());
    }
}

}  // namespace mervosk::tools
