// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/ExportTemplates.h"

#include <nlohmann/json.hpp>

#include <string>

#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/PathText.h"
#include "platform/db/RowCountCheck.h"
#include "submission/AddressForming.h"
#include "tools/templates/MarkerReplace.h"
#include "tools/templates/TemplateLines.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// A short write throws, so the exit code never reports success over partial output.
void writeOut(std::FILE* out, const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        throw ToolError("无法写入标准输出");
    }
}

// A NULL id is shown as the word Null in warnings.
std::string idText(const db::ValueView& id) {
    return id.isNull() ? "Null" : id.toText();
}

}  // namespace

// The same read as the template store's: table seo_url sorted by id, largest first; p_url of each row.
int exportTemplates(const std::filesystem::path& database, bool json, const std::optional<std::string>& placeholder,
                    std::FILE* out, std::FILE* err) {
    try {
        // Sorting by id from largest to smallest gives the order a run walks the templates, so the
        // export keeps that order.
        const auto snapshot = db::openDatabase(database)->readTableDescending("seo_url", "id");
        const auto urlColumn = snapshot.findColumn("p_url");
        if (!urlColumn) {
            throw db::DbError::noSuchColumn(database, "seo_url", "p_url");
        }
        // A row-count warning goes to `err`, but the export goes on with the rows that were read.
        if (const auto warning = db::rowCountWarning(database, "seo_url", snapshot)) {
            std::fprintf(err, "%s\n", warning->c_str());
        }
        const std::size_t idColumn = *snapshot.findColumn("id");
        int exitCode = 0;
        auto list = nlohmann::json::array();
        for (std::size_t row = 0; row < snapshot.rowCount(); ++row) {
            const db::ValueView url = snapshot.at(row, *urlColumn);
            // The row number is the 1-based position in the sorted snapshot, not the id. For
            // example, the first row with id 42 reads "第 1 行（id 42）".
            const std::string where =
                "第 " + std::to_string(row + 1) + " 行（id " + idText(snapshot.at(row, idColumn)) + "）";
            // NULL templates are skipped with a warning, but unlike the other skips they leave the
            // exit code at 0.
            if (url.isNull()) {
                std::fprintf(err, "警告：%s的 p_url 为空值 (Null)，已跳过\n", where.c_str());
                continue;
            }
            std::string text = url.toText();
            // A template that already holds the marker is warned about, because import would turn
            // that text into @#$@#$ as well.
            if (placeholder) {
                if (text.find(*placeholder) != std::string::npos) {
                    std::fprintf(err, "警告：%s的模板本身含有 %s，再导入时它也会被当作占位符\n", where.c_str(),
                                 placeholder->c_str());
                }
                text = replaceMarker(text, submission::kDomainPlaceholder, *placeholder);
            }
            // JSON can carry line breaks but needs valid UTF-8, so only invalid bytes skip a
            // template here and set exit code 1.
            if (json) {
                if (!isValidUtf8(text)) {
                    std::fprintf(err, "警告：%s的模板不是有效的 UTF-8 文本，无法写成 JSON，已跳过\n", where.c_str());
                    exitCode = 1;
                    continue;
                }
                list.push_back(std::move(text));
                continue;
            }
            // In line form, a CR or LF would split one template into two on re-import, so the
            // template is skipped and the exit code becomes 1.
            if (text.find_first_of("\r\n") != std::string::npos) {
                std::fprintf(err, "警告：%s的模板含换行符，无法逐行输出，已跳过\n", where.c_str());
                exitCode = 1;
                continue;
            }
            writeOut(out, text + "\n");
        }
        if (json) {
            // One template to a line, so that lists compare well line by line.
            writeOut(out, list.dump(2, ' ', false) + "\n");
        }
        // Buffered output may fail only at flush, so success is returned only after it.
        if (std::fflush(out) != 0) {
            throw ToolError("无法写入标准输出");
        }
        return exitCode;
    } catch (const db::DbError& e) {
        throw ToolError(e.what());
    }
}

}  // namespace mervosk::tools
