// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistorySchema.h"

#include <set>
#include <string>
#include <vector>

#include "platform/db/SqliteWriteStatement.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryUpgrade.h"

namespace mervosk::history {
namespace {

// Documented in the README: users query the file with sqlite3.
constexpr const char* kCreateTables = R"sql(
create table if not exists runs (
    id            integer primary key autoincrement,
    started_utc   text not null,
    ended_utc     text,
    domain        text not null,
    store         text not null,
    front_end     text not null,
    https         integer not null,
    max_redirects integer not null,
    jobs          integer not null,
    timeout_ms    integer not null,
    check_links   integer not null,
    shuffle       integer not null,
    seed          text,
    stopped       integer not null default 0,
    finished      integer not null default 0,
    row_count     integer,
    success_count integer,
    link_count    integer,
    kind           text not null default 'run',
    domain_key     text,
    new_count      integer,
    lost_count     integer,
    found_count    integer,
    nofollow_count integer,
    check_robots   integer not null default 0
);
create index if not exists runs_by_start on runs (started_utc);
create table if not exists rows (
    run_id      integer not null references runs (id) on delete cascade,
    seq         integer not null,
    template_id integer,
    template    text,
    url         text not null,
    status      text not null,
    reason      text not null,
    link        text,
    noindex     integer,
    cause       text,
    robots      integer,
    canonical   text,
    check_failure text,
    primary key (run_id, seq)
);
create index if not exists rows_by_template on rows (template, run_id);
create table if not exists ledger (
    domain_key       text not null,
    url              text not null,
    template_id      integer,
    template         text,
    state            text not null,
    told_linked      integer,
    verdict          text,
    first_linked_utc text,
    last_checked_utc text not null,
    last_run_id      integer not null,
    linked_count     integer not null,
    checked_count    integer not null,
    lost_reason      text,
    unknown_reason   text,
    last_linked_utc  text,
    unreachable_since_utc text,
    unreachable_checks integer not null default 0,
    loss_told        integer not null default 0,
    primary key (domain_key, url)
) without rowid;
)sql";

// Pairs a table's name with the columns this version's schema must hold; only absent columns fail
// a file, so extra columns in it are accepted.
struct TableColumns {
    const char* table;
    std::vector<std::string> columns;
};

// Built once on first call and shared after; its lists must match the columns made by
// kCreateTables and by the last upgrade step, or a freshly made file would be called foreign.
const std::vector<TableColumns>& expectedTables() {
    static const std::vector<TableColumns> tables{
        {"runs", {"id",          "started_utc",   "ended_utc",     "domain",         "store",
                  "front_end",   "https",         "max_redirects", "jobs",           "timeout_ms",
                  "check_links", "shuffle",       "seed",          "stopped",        "finished",
                  "row_count",   "success_count", "link_count",    "kind",           "domain_key",
                  "new_count",   "lost_count",    "found_count",   "nofollow_count", "check_robots"}},
        {"rows",
         {"run_id", "seq", "template_id", "template", "url", "status", "reason", "link", "noindex", "cause", "robots",
          "canonical", "check_failure"}},
        {"ledger",
         {"domain_key", "url", "template_id", "template", "state", "told_linked", "verdict", "first_linked_utc",
          "last_checked_utc", "last_run_id", "linked_count", "checked_count", "lost_reason", "unknown_reason",
          "last_linked_utc", "unreachable_since_utc", "unreachable_checks", "loss_told"}},
    };
    return tables;
}

void checkColumns(db::SqliteWriteConnection& connection, const std::filesystem::path& file) {
    for (const TableColumns& expected : expectedTables()) {
        db::SqliteWriteStatement info(connection, "select name from pragma_table_info(?1)");
        info.bindText(1, expected.table);
        std::set<std::string> present;
        while (info.step()) {
            present.insert(info.text(0));
        }
        for (const std::string& column : expected.columns) {
            if (present.count(column) == 0) {
                throw HistoryError::foreign(file, expected.table);
            }
        }
    }
}

// Any entry in sqlite_master counts, whether table, index, view or trigger, so a file whose
// user_version was never set but that holds anything at all is not taken as empty.
bool holdsTables(db::SqliteWriteConnection& connection) {
    return connection.queryNumber("select count(*) from sqlite_master") > 0;
}

}  // namespace

namespace {

// The order of tests matters: a newer version is refused before anything else, so a file at
// version 6 throws NewerFormat against version 5 without its columns being read. Version 0 means a
// file never marked by the history: Empty only if it holds nothing. Versions 1 to 4 are Older and
// their columns go unchecked, since they lack the later ones by design; only version 5 is checked
// column by column.
HistorySchemaState checkSchemaInOneSnapshot(db::SqliteWriteConnection& connection, const std::filesystem::path& file) {
    const long long version = connection.queryNumber("pragma user_version");
    if (version > kHistorySchemaVersion) {
        throw HistoryError::newerFormat(file, version);
    }
    if (version == 0) {
        if (holdsTables(connection)) {
            throw HistoryError::foreign(file, "runs");
        }
        return HistorySchemaState::Empty;
    }
    if (version < kHistorySchemaVersion) {
        return HistorySchemaState::Older;
    }
    checkColumns(connection, file);
    return HistorySchemaState::Current;
}

}  // namespace

HistorySchemaState checkHistorySchema(db::SqliteWriteConnection& connection, const std::filesystem::path& file) {
    // One snapshot for every read: another program may make the tables between two of them, and a file read
    // half before and half after would look foreign. A savepoint also nests inside the caller's transaction.
    connection.execute("savepoint schema_check");
    try {
        const HistorySchemaState state = checkSchemaInOneSnapshot(connection, file);
        connection.execute("release schema_check");
        return state;
    } catch (...) {
        // "rollback to" undoes the reads but leaves the savepoint open, so it is released as well,
        // or the caller's transaction would be left with a stray savepoint.
        try {
            connection.execute("rollback to schema_check");
            connection.execute("release schema_check");
        } catch (...) {
            // The first failure is the one that counts.
        }
        // Rethrows the original failure, not one from the cleanup.
        throw;
    }
}

// Meant to run inside the caller's write transaction: if the column check throws, the caller rolls
// back, which also undoes the new user_version.
void markHistorySchemaCurrent(db::SqliteWriteConnection& connection, const std::filesystem::path& file) {
    // A pragma takes no parameters; the number is our own.
    connection.execute("pragma user_version = " + std::to_string(kHistorySchemaVersion));
    checkColumns(connection, file);
}

void prepareHistorySchema(db::SqliteWriteConnection& connection, const std::filesystem::path& file) {
    // Fast path without the write lock: a file already current costs one read snapshot and no
    // write transaction.
    if (checkHistorySchema(connection, file) == HistorySchemaState::Current) {
        return;
    }
    // Another program may be making or upgrading the tables too: look again once the write lock is ours.
    connection.execute("begin immediate");
    try {
        // The second look runs under the write lock, and its savepoint nests inside "begin
        // immediate"; if another program finished the job meanwhile, the state is Current and only
        // the empty transaction is committed.
        const HistorySchemaState state = checkHistorySchema(connection, file);
        if (state != HistorySchemaState::Current) {
            if (state == HistorySchemaState::Empty) {
                connection.execute(kCreateTables);
            } else {
                // The version is read again under the lock rather than carried over from the first
                // look. For example, a file at version 3 runs the upgrade steps for 3 to 4 and 4
                // to 5.
                upgradeHistoryTables(connection, connection.queryNumber("pragma user_version"));
            }
            markHistorySchemaCurrent(connection, file);
        }
        connection.execute("commit");
    } catch (...) {
        // Undoes any tables made or columns added, so a failed preparation leaves the file as it
        // was; the original exception then propagates.
        connection.rollbackQuietly();
        throw;
    }
}

}  // namespace mervosk::history
