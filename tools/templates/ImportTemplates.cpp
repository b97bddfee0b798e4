// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/ImportTemplates.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/db/DatabaseFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/PathText.h"
#include "submission/AddressForming.h"
#include "tools/templates/ForeignMarker.h"
#include "tools/templates/MarkerReplace.h"
#include "tools/templates/RefusedInput.h"
#include "tools/templates/StoreAppender.h"
#include "tools/templates/TemplateFileWriter.h"
#include "tools/templates/TemplateListFile.h"
#include "tools/templates/TemporaryBeside.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

using submission::kDomainPlaceholder;

// Refuses to replace an Access file, or any file without `force`.
void checkDestination(const std::filesystem::path& database, bool force) {
    // Filesystem errors are taken through `ec` rather than thrown, and judged by the results they
    // leave.
    std::error_code ec;
    // A relative name such as "db.sqlite" is made absolute so its folder is the working directory
    // rather than an empty path.
    const auto folder = std::filesystem::absolute(database).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
        throw ToolError("找不到文件夹：" + db::pathText(folder));
    }
    // symlink_status looks at the link itself, not its target. When nothing exists under the name,
    // there is nothing to replace, so --force is not needed.
    const auto status = std::filesystem::symlink_status(database, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return;
    }
    const std::string name = db::pathText(database);
    if (std::filesystem::is_directory(status)) {
        throw ToolError(name + " 是一个文件夹，不能写成数据库文件");
    }
    // The ToolError thrown inside is not a DbError, so it passes the catch. NotADatabase and
    // FileMissing both mean the file is not Access, so the check goes on to --force. Any other
    // DbError refuses.
    try {
        if (db::detectDatabaseFormat(database) == db::DatabaseFormat::Access) {
            throw ToolError(name + " 是 Access 数据库文件，mervosk-templates 不会覆盖它（即使给出 --force）");
        }
    } catch (const db::DbError& e) {
        if (e.kind() != db::DbError::Kind::NotADatabase && e.kind() != db::DbError::Kind::FileMissing) {
            throw ToolError("无法确认 " + name + " 不是 Access 数据库文件，因此不覆盖它：" + e.what());
        }
    }
    // Reached only for an existing file that is not Access.
    if (!force) {
        throw ToolError(name + " 已存在；如需覆盖，请加 --force");
    }
}

bool holdsPlaceholder(const std::string& text) {
    return text.find(kDomainPlaceholder) != std::string::npos;
}

// A list made for another tool would give a store in which no address carries the domain.
void refuseForeignMarker(const std::vector<std::string>& templates, const std::optional<std::string>& placeholder) {
    if (std::any_of(templates.begin(), templates.end(), holdsPlaceholder)) {
        return;
    }
    const auto marker = findForeignMarker(templates);
    if (!marker) {
        return;
    }
    if (placeholder) {
        throw RefusedInput("没有一行含有 @#$@#$（文件里没有 --placeholder 给出的 " + *placeholder +
                           "）；文件里用的是 " + *marker + "，请改用 --placeholder '" + *marker + "'");
    }
    throw RefusedInput("没有一行含有 @#$@#$；文件里用的是 " + *marker + "，请加 --placeholder '" + *marker + "'");
}

// Keeps the first of equal templates; `earlier` are those a run walks before these.
std::vector<std::string> withoutRepeats(std::vector<std::string> templates, const std::vector<std::string>& earlier) {
    // `seen` starts with the store's templates, so a repeat of an older template is dropped too.
    // Example: earlier {a} with [b, a, b] keeps [b].
    std::unordered_set<std::string> seen(earlier.begin(), earlier.end());
    std::vector<std::string> kept;
    for (std::string& text : templates) {
        if (seen.insert(text).second) {
            kept.push_back(std::move(text));
        }
    }
    return kept;
}

}  // namespace

// The list is read and checked for foreign markers before the destination is touched. The
// StoreAppender is built, or the destination is checked, before anything is written.
void importTemplates(const CommandLine& line, std::FILE* err) {
    std::vector<std::string> templates = readTemplateList(line.textFile);
    if (line.placeholder) {
        for (std::string& text : templates) {
            text = replaceMarker(text, *line.placeholder, kDomainPlaceholder);
        }
    }
    refuseForeignMarker(templates, line.placeholder);

    std::optional<StoreAppender> appender;
    if (line.append) {
        appender.emplace(line.database);
    } else {
        checkDestination(line.database, line.force);
    }
    // Counted before repeats are dropped, so the summary can report how many were skipped.
    const std::size_t read = templates.size();
    if (line.unique) {
        templates =
            withoutRepeats(std::move(templates), appender ? appender->existingTemplates() : std::vector<std::string>{});
    }

    if (appender) {
        appender->append(templates);
    } else {
        // The new store is written under the temporary name that replaceThroughTemporary provides.
        replaceThroughTemporary(line.database, [&](const std::filesystem::path& temporary) {
            writeTemplateFile(temporary, templates, line.database);
        });
    }

    // Counted after @#$@#$ has replaced the given marker, so these are templates that will never
    // carry the domain.
    const auto withoutPlaceholder = std::count_if(templates.begin(), templates.end(),
                                                  [](const std::string& text) { return !holdsPlaceholder(text); });
    std::string summary = "导入 " + std::to_string(templates.size()) + " 条；跳过重复 " +
                          std::to_string(read - templates.size()) + " 条；其中 " + std::to_string(withoutPlaceholder) +
                          " 条不含占位符";
    if (appender) {
        // The total adds the templates just appended to appender->rowCount().
        summary += "；数据库现有 " + std::to_string(appender->rowCount() + templates.size()) + " 条";
    }
    std::fprintf(err, "%s\n", summary.c_str());
}

}  // namespace mervosk::tools
