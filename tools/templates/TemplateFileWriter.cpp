// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/TemplateFileWriter.h"

#include <sqlite3.h>

#include <memory>

#include "platform/db/PathText.h"
#include "platform/db/SqliteUri.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// Deleters that let unique_ptr close the connection or finalize the statement when an exception
// leaves a scope early.
struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Holds one read-write connection to `file` and turns every non-OK SQLite code into a ToolError
// naming m_shownName. The connection is closed by m_db if the Writer is left without close().
class Writer {
public:
    Writer(const std::filesystem::path& file, const std::filesystem::path& shownName) : m_shownName(shownName) {
        sqlite3* raw = nullptr;
        const std::string name = db::pathText(file);
        const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The handle is stored before the check, so a failed open still has its handle closed, and
        // fail() can report its message.
        m_db.reset(raw);
        check(rc);
    }

    void exec(const char* sql) { check(sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr)); }

    // The whole of `source`, read as one consistent snapshot whatever its journal holds.
    void copyFrom(const std::filesystem::path& source) {
        sqlite3* raw = nullptr;
        const std::string uri = db::sqliteReadOnlyUri(source);
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const std::unique_ptr<sqlite3, ConnectionCloser> from(raw);
        if (rc != SQLITE_OK) {
            throw ToolError("无法读取数据库文件 " + db::pathText(m_shownName) + "：" +
                            (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        }
        // The source is copied page for page into "main" of the new file. A null result leaves its
        // error on the destination connection, which fail() reads.
        sqlite3_backup* backup = sqlite3_backup_init(m_db.get(), "main", from.get(), "main");
        if (backup == nullptr) {
            fail();
        }
        // Passing -1 copies every page in a single step. The outcome of the whole copy is then
        // read from sqlite3_backup_finish.
        sqlite3_backup_step(backup, -1);
        if (sqlite3_backup_finish(backup) != SQLITE_OK) {
            throw ToolError("无法复制数据库文件 " + db::pathText(m_shownName) + "：" + sqlite3_errmsg(from.get()));
        }
    }

    // One prepared statement is reused for every row. Ids count down from firstId; for example,
    // firstId 5 with three templates gives 5, 4, 3. SQLITE_STATIC is used because `templates`
    // outlives each step.
    void insertAll(const std::vector<std::string>& templates, sqlite3_int64 firstId) {
        sqlite3_stmt* raw = nullptr;
        check(sqlite3_prepare_v2(m_db.get(), "insert into seo_url (id, p_url) values (?1, ?2)", -1, &raw, nullptr));
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> insert(raw);
        sqlite3_int64 id = firstId;
        for (const std::string& text : templates) {
            check(sqlite3_bind_int64(raw, 1, id--));
            check(sqlite3_bind_text(raw, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
            if (sqlite3_step(raw) != SQLITE_DONE) {
                fail();
            }
            // The reset lets the same statement be bound and stepped again for the next template.
            check(sqlite3_reset(raw));
        }
    }

    // One pass over the table whatever its indexes: the texts go into a temporary table with a key, and each
    // row is looked up there. The key has no type, so a text matches only a text, byte for byte.
    void deleteAll(const std::vector<std::string>& templates) {
        // insert or ignore folds duplicate texts into one key. `collate binary` in the delete
        // forces a byte comparison even when seo_url.p_url has another collation.
        exec("create temp table pruned (p_url primary key)");
        sqlite3_stmt* raw = nullptr;
        check(
            sqlite3_prepare_v2(m_db.get(), "insert or ignore into temp.pruned (p_url) values (?1)", -1, &raw, nullptr));
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> insert(raw);
        for (const std::string& text : templates) {
            check(sqlite3_bind_text(raw, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
            if (sqlite3_step(raw) != SQLITE_DONE) {
                fail();
            }
            check(sqlite3_reset(raw));
        }
        exec("delete from main.seo_url where p_url collate binary in (select p_url from temp.pruned)");
        exec("drop table temp.pruned");
    }

    // Closing explicitly makes a failed close an error instead of being lost in the deleter. The
    // pointer is released only after success; on failure m_db still owns the handle.
    void close() {
        if (sqlite3_close(m_db.get()) != SQLITE_OK) {
            fail();
        }
        (void)m_db.release();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            fail();
        }
    }
    // m_db is null only when the open could not even allocate a handle.
    [[noreturn]] void fail() {
        const char* reason = m_db ? sqlite3_errmsg(m_db.get()) : "out of memory";
        throw ToolError("无法写入数据库文件 " + db::pathText(m_shownName) + "：" + reason);
    }

    std::filesystem::path m_shownName;
    std::unique_ptr<sqlite3, ConnectionCloser> m_db;
};

}  // namespace

// The ids run from the count down to 1, so with 3 templates the ids are 3, 2, 1, and the first
// template is walked first. Everything is written in one transaction.
void writeTemplateFile(const std::filesystem::path& file, const std::vector<std::string>& templates,
                       const std::filesystem::path& shownName) {
    Writer writer(file, shownName);
    writer.exec("begin");
    writer.exec("create table seo_url (id INTEGER PRIMARY KEY, p_url TEXT)");
    writer.insertAll(templates, static_cast<sqlite3_int64>(templates.size()));
    writer.exec("commit");
    writer.close();
}

void writeExtendedCopy(const std::filesystem::path& file, const std::filesystem::path& source,
                       const std::vector<std::string>& templates, std::int64_t firstId,
                       const std::filesystem::path& shownName) {
    Writer writer(file, shownName);
    writer.copyFrom(source);
    // A log beside the old file must never be read as belonging to the new one.
    writer.exec("pragma journal_mode = delete");
    // A single transaction means the copy gets all the new rows or the write fails.
    writer.exec("begin");
    writer.insertAll(templates, firstId);
    writer.exec("commit");
    writer.close();
}

// This follows the same steps as writeExtendedCopy, but the transaction removes rows instead of
// adding them.
void writePrunedCopy(const std::filesystem::path& file, const std::filesystem::path& source,
                     const std::vector<std::string>& templates, const std::filesystem::path& shownName) {
    Writer writer(file, shownName);
    writer.copyFrom(source);
    writer.exec("pragma journal_mode = delete");
    writer.exec("begin");
    writer.deleteAll(templates);
    writer.exec("commit");
    writer.close();
}

}  // namespace mervosk::tools
