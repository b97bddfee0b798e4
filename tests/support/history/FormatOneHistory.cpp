// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/history/FormatOneHistory.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace mervosk::testsupport {
namespace {

// The tables as the first version made them.
constexpr const char* kFormatOneTables = R"sql(
create table runs (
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
    link_count    integer
);
create index runs_by_start on runs (started_utc);
create table rows (
    run_id      integer not null references runs (id) on delete cascade,
    seq         integer not null,
    template_id integer,
    template    text,
    url         text not null,
    status      text not null,
    reason      text not null,
    link        text,
    noindex     integer,
    primary key (run_id, seq)
);
create index rows_by_template on rows (template, run_id);
pragma user_version = 1;
)sql";

// One run a day from 2025-01-01, so that pages silent for several runs span days.
constexpr const char* kInsertRuns = R"sql(
with recursive n(r) as (select 1 union all select r + 1 from n where r < ?1)
insert into runs (id, started_utc, ended_utc, domain, store, front_end, https, max_redirects, jobs, timeout_ms,
                  check_links, shuffle, stopped, finished, row_count, success_count, link_count)
select r, strftime('%Y-%m-%dT10:00:00.000Z', '2025-01-01', '+' || (r - 1) || ' days'),
       strftime('%Y-%m-%dT10:05:00.000Z', '2025-01-01', '+' || (r - 1) || ' days'),
       case when r % 4 < 2 then 'www.Example.com' else 'example.com' end, '/srv/db1.mdb', 'console', 0, 0, 1, 5000,
       r % 2, 0, 0, 1, ?2, null, null
from n)sql";

// Page i of every run; what became of it turns with the run, so that the ledger moves.
constexpr const char* kInsertRows = R"sql(
with recursive n(i) as (select 1 union all select i + 1 from n where i < ?2)
insert into rows (run_id, seq, template_id, template, url, status, reason, link, noindex)
select ?1, i, i, 'http://site' || i || '.test/submit?u=@#$@#$',
       'http://site' || i || '.test/submit?u=' || ?3,
       case when (i + ?1) % 8 < 5 then '成功' else '失败' end,
       case (i + ?1) % 8 when 5 then 'HTTP 404' when 6 then 'connection refused'
                         when 7 then case i % 3 when 0 then 'proxy refused' when 1 then 'request cancelled'
                                                else 'all proxies left out' end
                         else '' end,
       case when ?4 = 0 or (i + ?1) % 8 >= 5 then null
            else case (i + ?1) % 5 when 0 then '无' when 1 then 'nofollow' when 2 then '仅文字' else '有链接' end end,
       case when ?4 = 0 or (i + ?1) % 8 >= 5 then null else 0 end
from n)sql";

// The deleter of the connection handle; sqlite3_close also releases a handle that sqlite3_open
// returned along with an error.
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
// The deleter of prepared statements, so a statement is finalized however its scope is left,
// including by a throw from check().
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// SQLITE_DONE and SQLITE_ROW pass because this also checks sqlite3_step results. The message joins
// `what` (a label or the SQL text) with the last error recorded on `db`.
void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

void execute(sqlite3* db, const std::string& sql) {
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// With length -1 the SQL is read up to its NUL; only its first statement is prepared.
std::unique_ptr<sqlite3_stmt, Finalizer> prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), sql);
    return std::unique_ptr<sqlite3_stmt, Finalizer>(statement);
}

}  // namespace

void writeFormatOneHistory(const std::filesystem::path& file, const FormatOneShape& shape) {
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open(file.c_str(), &opened);
    // The handle is owned before check() can throw, so it is closed even when opening fails.
    std::unique_ptr<sqlite3, Closer> db(opened);
    check(opened, rc, "open");
    execute(opened, std::string("pragma journal_mode = ") + (shape.wal ? "wal" : "delete"));
    // Durability does not matter for a file built for tests, so large histories are written
    // without waiting on disk syncs.
    execute(opened, "pragma synchronous = off");
    // A negative cache_size counts KiB: 262144 KiB, a 256 MiB page cache.
    execute(opened, "pragma cache_size = -262144");
    // Everything up to the commit is one transaction; a throw before it leaves the transaction
    // uncommitted, and closing the handle then rolls it back.
    execute(opened, "begin");
    execute(opened, kFormatOneTables);
    auto runs = prepare(opened, kInsertRuns);
    sqlite3_bind_int64(runs.get(), 1, shape.runs);
    sqlite3_bind_int64(runs.get(), 2, shape.rowsPerRun);
    check(opened, sqlite3_step(runs.get()), "insert runs");
    auto rows = prepare(opened, kInsertRows);
    // The one statement is reset and rebound for each run. Parameters 3 and 4 follow the same r %
    // 4 and r % 2 rules as kInsertRuns, so each row's URL and its null or present link match its
    // run. For example, run 1 page 4 gives (4 + 1) % 8 = 5: a failure with reason "HTTP 404" and a
    // null link.
    for (std::int64_t run = 1; run <= shape.runs; ++run) {
        sqlite3_reset(rows.get());
        sqlite3_bind_int64(rows.get(), 1, run);
        sqlite3_bind_int64(rows.get(), 2, shape.rowsPerRun);
        // SQLITE_STATIC suits these literals, which outlive the statement.
        sqlite3_bind_text(rows.get(), 3, run % 4 < 2 ? "www.Example.com" : "example.com", -1, SQLITE_STATIC);
        sqlite3_bind_int64(rows.get(), 4, run % 2);
        check(opened, sqlite3_step(rows.get()), "insert rows");
    }
    // Filled in after the rows exist. link_count is counted only for runs that checked links; the
    // other runs get null from the CASE without ELSE.
    execute(opened,
            "update runs set success_count = (select count(*) from rows where run_id = runs.id and "
            "status = '成功'), link_count = case when check_links = 1 then (select count(*) from rows "
            "where run_id = runs.id and link in ('有链接', 'nofollow')) end");
    execute(opened, "commit");
    // A truncating checkpoint copies the WAL into the main file and empties the WAL, so the file
    // alone holds the history while it stays in WAL mode.
    if (shape.wal) {
        execute(opened, "pragma wal_checkpoint(truncate)");
    }
}

}  // namespace mervosk::testsupport
