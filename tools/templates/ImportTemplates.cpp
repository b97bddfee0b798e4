// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/ImportTemplates.h"

#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "platform/db/DatabaseFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/PathText.h"
#include "tools/templates/TemplateFileWriter.h"
#include "tools/templates/TemplateLines.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

std::string readTextFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        throw ToolError("找不到文本文件：" + db::pathText(file));
    }
    if (std::filesystem::is_directory(file, ec)) {
        throw ToolError(db::pathText(file) + " 是一个文件夹，不是文本文件");
    }
    std::ifstream in(file, std::ios::binary);
    std::string content;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad() || !in.eof()) {
        throw ToolError("无法读取文本文件：" + db::pathText(file));
    }
    return content;
}

// Refuses to replace an Access file, or any file without `force`.
void checkDestination(const std::filesystem::path& database, bool force) {
    std::error_code ec;
    const auto folder = std::filesystem::absolute(database).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
        throw ToolError("找不到文件夹：" + db::pathText(folder));
    }
    const auto status = std::filesystem::symlink_status(database, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return;
    }
    const std::string name = db::pathText(database);
    if (std::filesystem::is_directory(status)) {
        throw ToolError(name + " 是一个文件夹，不能写成数据库文件");
    }
    try {
        if (db::detectDatabaseFormat(database) == db::DatabaseFormat::Access) {
            throw ToolError(name + " 是 Access 数据库文件，mervosk-templates 不会覆盖它（即使给出 --force）");
        }
    } catch (const db::DbError& e) {
        if (e.kind() != db::DbError::Kind::NotADatabase && e.kind() != db::DbError::Kind::FileMissing) {
            throw ToolError("无法确认 " + name + " 不是 Access 数据库文件，因此不覆盖它：" + e.what());
        }
    }
    if (!force) {
        throw ToolError(name + " 已存在；如需覆盖，请加 --force");
    }
}

std::filesystem::path temporaryBeside(const std::filesystem::path& database) {
    const auto folder = std::filesystem::absolute(database).parent_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = folder / ("." + database.filename().string() + ".tmp-" + std::to_string(random()));
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !ec) {
            return candidate;
        }
    }
    throw ToolError("无法在 " + db::pathText(folder) + " 中建立临时文件");
}

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + "-journal", ec);
}

}  // namespace

void importTemplates(const std::filesystem::path& textFile, const std::filesystem::path& database, bool force,
                     std::FILE* out) {
    const TemplateLines lines = splitTemplateLines(readTextFile(textFile), textFile);
    checkDestination(database, force);

    const auto temporary = temporaryBeside(database);
    try {
        writeTemplateFile(temporary, lines.templates, database);
        std::error_code ec;
        std::filesystem::rename(temporary, database, ec);
        if (ec) {
            throw ToolError("无法把数据库写到 " + db::pathText(database) + "：" + ec.message());
        }
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }

    std::string report = "已把 " + std::to_string(lines.templates.size()) + " 个模板写入 " + db::pathText(database);
    if (lines.emptyLinesSkipped > 0) {
        report += "（跳过 " + std::to_string(lines.emptyLinesSkipped) + " 个空行）";
    }
    std::fprintf(out, "%s\n", report.c_str());
}

}  // namespace mervosk::tools
