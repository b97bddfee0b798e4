// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/PruneTemplates.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/db/DatabaseFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/PathText.h"
#include "submission/history/HistoryLocation.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/TemplateJudgement.h"
#include "tools/templates/BackupBeside.h"
#include "tools/templates/RefusedInput.h"
#include "tools/templates/TemplateFileWriter.h"
#include "tools/templates/TemporaryBeside.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

using Walk = std::vector<std::optional<std::string>>;

// std::filesystem::status follows links, so the target is judged. Access is refused and its
// message explains how to convert. NotADatabase means not SQLite. Any other DbError refuses
// without a change.
void checkIsSqliteStore(const std::filesystem::path& database) {
    const std::string name = db::pathText(database);
    std::error_code ec;
    const auto status = std::filesystem::status(database, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw ToolError("找不到数据库文件：" + name);
    }
    if (std::filesystem::is_directory(status)) {
        throw ToolError(name + " 是一个文件夹，不是数据库文件");
    }
    try {
        if (db::detectDatabaseFormat(database) == db::DatabaseFormat::Access) {
            throw ToolError(
                name + " 是 Access 数据库文件，mervosk-templates 不会改动它（prune 只用于 SQLite 文件）。" +
                "可先把它导出，再导入为 SQLite 文件，然后对新文件运行 prune：\n" + "  mervosk-templates export " +
                name + " > templates.txt\n" + "  mervosk-templates import templates.txt db1.sqlite\n" +
                "  mervosk-templates prune db1.sqlite\n" +
                "历史记录按模板的文本对应，新文件照样适用；程序按内容识别格式，可把新文件改名为 db1.mdb 放回原处。");
        }
    } catch (const db::DbError& e) {
        if (e.kind() == db::DbError::Kind::NotADatabase) {
            throw ToolError(name + " 不是 SQLite 数据库文件");
        }
        throw ToolError("无法确认 " + name + " 不是 Access 数据库文件，因此不改动它：" + e.what());
    }
}

// NULL p_url rows stay in place as nullopt, so positions match the store and checkReadBack
// compares them too.
Walk readWalk(const std::filesystem::path& database) {
    try {
        const auto walk = db::openDatabase(database)->readTableDescending("seo_url", "id");
        const auto urlColumn = walk.findColumn("p_url");
        if (!urlColumn) {
            throw db::DbError::noSuchColumn(database, "seo_url", "p_url");
        }
        Walk templates;
        templates.reserve(walk.rowCount());
        for (std::size_t row = 0; row < walk.rowCount(); ++row) {
            const db::ValueView url = walk.at(row, *urlColumn);
            templates.push_back(url.isNull() ? std::nullopt : std::optional<std::string>(url.toText()));
        }
        return templates;
    } catch (const db::DbError& e) {
        throw ToolError(e.what());
    }
}

// A template with a line break still takes one line of the list.
std::string oneLine(const std::string& text) {
    // Only CR and LF are escaped. Example: "a\r\nb" prints as a\r\nb on one line.
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

// The copy must read back exactly as `expected`: same order, same NULLs. Otherwise the store is
// left unchanged. A read failure is reported with the same message plus its cause.
void checkReadBack(const std::filesystem::path& copy, const std::filesystem::path& database, const Walk& expected) {
    const std::string failure =
        "删除后 " + db::pathText(database) + " 的模板与预期不符（表 seo_url 的 p_url 列不是文本列？），未作改动";
    Walk walk;
    try {
        walk = readWalk(copy);
    } catch (const ToolError& e) {
        throw ToolError(failure + "：" + e.what());
    }
    if (walk != expected) {
        throw ToolError(failure);
    }
}

// What the history says of the store's templates.
struct Judgement {
    // removedLines are for printing; removedTexts are the raw texts passed to writePrunedCopy.
    std::vector<std::string> removedLines;  // in run order, a template given twice twice
    std::vector<std::string> removedTexts;  // a text given twice twice
    Walk kept;
    std::size_t tooFewRuns = 0;
    history::SetAsideRows setAside;

    // NULL rows do not count as kept templates. An empty store, or one where nothing is removed,
    // never counts as emptied.
    bool emptiesStore() const {
        return !removedLines.empty() &&
               std::none_of(kept.begin(), kept.end(), [](const auto& text) { return text.has_value(); });
    }
};

// Rows are judged in walk order. A NULL text has no record, so it is kept and not counted in
// tooFewRuns. A kept text with no record, or with fewer recorded runs than `runs`, is counted in
// tooFewRuns.
Judgement judge(const Walk& walk, history::TemplateRecords& records, std::size_t runs) {
    Judgement judgement;
    for (const auto& text : walk) {
        const auto found = text ? records.find(*text) : records.end();
        if (found != records.end()) {
            // A text the store holds twice has its rows told once.
            judgement.setAside += std::exchange(found->second.setAside, {});
        }
        if (found != records.end() && found->second.neverWorked(runs)) {
            judgement.removedLines.push_back(oneLine(*text));
            judgement.removedTexts.push_back(*text);
            continue;
        }
        if (text && (found == records.end() || found->second.runs < static_cast<std::int64_t>(runs))) {
            ++judgement.tooFewRuns;
        }
        judgement.kept.push_back(text);
    }
    return judgement;
}

// Unchecked rows are listed only with --no-link.
std::string setAsideLine(const history::SetAsideRows& rows, bool noLink) {
    std::string line = "不计入 " + std::to_string(rows.total()) + " 行历史记录（不是模板本身的问题）：经代理失败 " +
                       std::to_string(rows.proxy) + " 行，运行设置出错 " + std::to_string(rows.setup) +
                       " 行，运行被停止 " + std::to_string(rows.stop) + " 行";
    if (noLink) {
        line += "，页面无法检查 " + std::to_string(rows.unchecked) + " 行";
    }
    return line;
}

}  // namespace

// The order is: check the format, read the walk, judge against the history, refuse emptying the
// store, list, then write.
void pruneTemplates(const CommandLine& line, std::FILE* out, std::FILE* err) {
    checkIsSqliteStore(line.database);
    const Walk walk = readWalk(line.database);

    // Without --history, the history file comes from history::defaultHistoryFile().
    const auto historyFile = line.history ? *line.history : history::defaultHistoryFile();
    const auto basis = line.noLink ? history::TemplateRecord::Basis::Link : history::TemplateRecord::Basis::Success;
    history::TemplateRecords records = history::judgeTemplates(historyFile, line.runs, basis);
    const Judgement judgement = judge(walk, records, line.runs);

    const std::string runs = std::to_string(line.runs);
    const std::string rule =
        line.noLink ? "最近 " + runs + " 次检查链接的运行都没有链接" : "最近 " + runs + " 次运行都失败";
    const std::size_t removedRows = judgement.removedLines.size();
    // Every template failing at once is far more often the network or the setup than every site.
    if (judgement.emptiesStore() && !line.force && !line.dryRun) {
        // A dry run passes this refusal, so it can still list everything and warn below.
        throw RefusedInput("prune 会删除 " + db::pathText(line.database) + " 中全部 " + std::to_string(removedRows) +
                           " 条模板（" + rule + "），未作改动。所有模板都失败，往往是网络或设置的问题，" +
                           "而不是模板的问题；可先用 --dry-run 查看。确要删除全部模板，请加 --force");
    }
    // The removed templates are written and flushed to `out` before the store changes, in a dry
    // run too.
    for (const std::string& text : judgement.removedLines) {
        std::fprintf(out, "%s\n", text.c_str());
    }
    if (std::fflush(out) != 0) {
        throw ToolError("无法写入标准输出");
    }

    std::string outcome;
    // A dry run and a prune that removes nothing both leave the store untouched. Only the third
    // branch writes.
    if (line.dryRun) {
        outcome = "；试运行，数据库未改动";
    } else if (removedRows == 0) {
        outcome = "；数据库未改动";
    } else {
        std::filesystem::path backup;
        replaceThroughTemporary(line.database, [&](const std::filesystem::path& copy) {
            writePrunedCopy(copy, line.database, judgement.removedTexts, line.database);
            std::error_code ec;
            // Gives the copy the store's permission bits so the replacement keeps them. Errors
            // from either call are ignored through `ec`.
            std::filesystem::permissions(copy, std::filesystem::status(line.database, ec).permissions(), ec);
            checkReadBack(copy, line.database, judgement.kept);
            // The backup is whole before the store is replaced; a failure leaves the store as it was.
            backup = keepBackup(line.database);
        });
        // `backup` was set inside the callback by keepBackup.
        outcome = "；原数据库保存为 " + db::pathText(backup);
    }
    // Only a dry run prints the set-aside history rows and the warning that --force would be
    // needed.
    if (line.dryRun) {
        std::fprintf(err, "%s\n", setAsideLine(judgement.setAside, line.noLink).c_str());
        if (judgement.emptiesStore() && !line.force) {
            std::fprintf(err, "这将删除全部模板：不加 --force 时 prune 不会执行\n");
        }
    }
    // Example: with runs 3, 5 removed, 20 kept and 4 short of runs, the summary reads "删除 5 条（最近 3
    // 次运行都失败）；保留 20 条，其中 4 条运行不足 3 次", followed by the outcome.
    const std::string few = line.noLink ? "检查不足 " + runs + " 次" : "运行不足 " + runs + " 次";
    const std::string summary = std::string(line.dryRun ? "将删除 " : "删除 ") + std::to_string(removedRows) + " 条（" +
                                rule + "）；保留 " + std::to_string(judgement.kept.size()) + " 条，其中 " +
                                std::to_string(judgement.tooFewRuns) + " 条" + few + outcome;
    std::fprintf(err, "%s\n", summary.c_str());
}

}  // namespace mervosk::tools
