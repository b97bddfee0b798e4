// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/StoreAppender.h"

#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/db/DatabaseFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/PathText.h"
#include "tools/templates/TemplateFileWriter.h"
#include "tools/templates/TemporaryBeside.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// Checks run in order: missing, a folder, an Access file, then not SQLite at all. A format check
// that fails for any reason other than NotADatabase is also refused, because the file cannot then
// be shown not to be Access.
void checkIsSqliteStore(const std::filesystem::path& database) {
    const std::string name = db::pathText(database);
    std::error_code ec;
    const auto status = std::filesystem::status(database, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw ToolError("找不到数据库文件：" + name + "（--append 只能加到已有的 SQLite 数据库）");
    }
    if (std::filesystem::is_directory(status)) {
        throw ToolError(name + " 是一个文件夹，不是数据库文件");
    }
    try {
        if (db::detectDatabaseFormat(database) == db::DatabaseFormat::Access) {
            throw ToolError(name +
                            " 是 Access 数据库文件，mervosk-templates 不会改动它（--append 只用于 SQLite 文件）");
        }
    } catch (const db::DbError& e) {
        if (e.kind() == db::DbError::Kind::NotADatabase) {
            throw ToolError(name + " 不是 SQLite 数据库文件，无法追加模板");
        }
        throw ToolError("无法确认 " + name + " 不是 Access 数据库文件，因此不改动它：" + e.what());
    }
}

// Lowest int64, used by firstNewId to keep the writer's countdown from going below it.
constexpr std::int64_t kLowestId = std::numeric_limits<std::int64_t>::min();

// Gives one entry per snapshot row, in the snapshot's order, with a Null p_url kept as nullopt so
// positions still match rows. The constructor uses it to read the store and checkReadBack uses it
// to read the copy, so the two results compare entry for entry.
std::vector<std::optional<std::string>> templatesOf(const db::TableSnapshot& walk, std::size_t urlColumn) {
    std::vector<std::optional<std::string>> templates;
    for (std::size_t row = 0; row < walk.rowCount(); ++row) {
        const db::ValueView url = walk.at(row, urlColumn);
        templates.push_back(url.isNull() ? std::nullopt : std::optional<std::string>(url.toText()));
    }
    return templates;
}

}  // namespace

StoreAppender::StoreAppender(std::filesystem::path database) : m_database(std::move(database)) {
    checkIsSqliteStore(m_database);
    const std::string name = db::pathText(m_database);
    try {
        // Descending by id is the order a run walks the rows, so m_walk and m_existing come out in
        // run order.
        const auto walk = db::openDatabase(m_database)->readTableDescending("seo_url", "id");
        const auto urlColumn = walk.findColumn("p_url");
        if (!urlColumn) {
            throw db::DbError::noSuchColumn(m_database, "seo_url", "p_url");
        }
        const std::size_t idColumn = *walk.findColumn("id");
        m_walk = templatesOf(walk, *urlColumn);
        for (const auto& text : m_walk) {
            if (text) {
                m_existing.push_back(*text);
            }
        }
        // An empty table leaves m_empty true, and firstNewId then numbers the new rows from the
        // count down to 1.
        if (m_walk.empty()) {
            return;
        }
        m_empty = false;
        // Largest first and Nulls last: the last row holds the smallest id.
        const db::ValueView smallest = walk.at(walk.rowCount() - 1, idColumn);
        if (smallest.isNull()) {
            throw ToolError(name + " 中有 id 为空值 (Null) 的行，提交时排在最后，新模板无法排到它们之后");
        }
        if (smallest.kind() == db::ValueView::Kind::Integer) {
            m_smallestId = smallest.integerValue();
        } else if (smallest.kind() == db::ValueView::Kind::Real) {
            // A real id is floored so that the new ids stay below it. For example, a smallest id
            // of 3.5 gives 3, and the first new id is 2. The negated comparison also refuses NaN,
            // and the bound keeps the cast inside the int64 range.
            const double whole = std::floor(smallest.realValue());
            if (!(whole > -9.2e18)) {
                throw ToolError(name + " 的 id 已小到无法再往下编号");
            }
            m_smallestId = static_cast<std::int64_t>(whole);
        } else {
            // Numbers sort below texts and blobs, so when the smallest id is a text or blob, no
            // row has a numeric id, and any whole number comes after all of them.
            m_idsBelowAnyNumber = true;
        }
    } catch (const db::DbError& e) {
        throw ToolError(e.what());
    }
}

// When the table is empty or has only non-numeric ids, this returns count, giving ids count..1.
// Otherwise the new ids count down from one below the smallest. For example, a smallest id of 10
// with 3 templates gives 9, 8, 7, and the writer ends one step further at 6.
std::int64_t StoreAppender::firstNewId(std::size_t count) const {
    if (m_empty || m_idsBelowAnyNumber) {
        return static_cast<std::int64_t>(count);
    }
    // The writer counts down one past the last new id, so that one must be a number too.
    if (m_smallestId <= kLowestId + static_cast<std::int64_t>(count)) {
        throw ToolError(db::pathText(m_database) + " 的 id 已小到无法再往下编号");
    }
    // The guard above ensures that m_smallestId - 1 - count still fits in int64.
    return m_smallestId - 1;
}

void StoreAppender::append(const std::vector<std::string>& templates) const {
    const std::int64_t firstId = firstNewId(templates.size());
    // The copy is checked before the rename. Any throw here leaves the store untouched, and
    // replaceThroughTemporary removes the copy.
    replaceThroughTemporary(m_database, [&](const std::filesystem::path& copy) {
        writeExtendedCopy(copy, m_database, templates, firstId, m_database);
        std::error_code ec;
        // This carries the store's permission bits over to the copy; errors from either call are
        // ignored.
        std::filesystem::permissions(copy, std::filesystem::status(m_database, ec).permissions(), ec);
        checkReadBack(copy, templates);
    });
}

// Ids of an unusual type or collation could order the new rows elsewhere: read the copy as a run would.
void StoreAppender::checkReadBack(const std::filesystem::path& copy, const std::vector<std::string>& templates) const {
    const std::string failure =
        "追加后 " + db::pathText(m_database) + " 的模板无法按顺序排在原有模板之后（表 seo_url 的 id 列不是整数列？）";
    // The expected walk is every existing row, Null entries included, followed by the new
    // templates in the order given.
    auto expected = m_walk;
    expected.insert(expected.end(), templates.begin(), templates.end());
    try {
        const auto walk = db::openDatabase(copy)->readTableDescending("seo_url", "id");
        if (templatesOf(walk, *walk.findColumn("p_url")) != expected) {
            throw ToolError(failure);
        }
    } catch (const db::DbError& e) {
        throw ToolError(failure + "：" + e.what());
    }
}

}  // namespace mervosk::tools
