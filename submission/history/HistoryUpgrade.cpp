// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryUpgrade.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <system_error>
#include <utility>

#include "platform/db/SqliteFailure.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryOpening.h"
#include "submission/history/HistorySchema.h"
#include "submission/history/LedgerRebuild.h"

namespace mervosk::history {
namespace {

// Step i lifts a file of version i + 1 to version i + 2; the schema's own tables are always the newest form.
// Each step only adds: no step rewrites the rows, whose number has no bound.
constexpr std::array<const char*, 4> kUpgrades{
    // 1 -> 2: the run's kind and its ledger counts, and the ledger of each domain.
    R"sql(
alter table runs add column kind text not null default 'run';
alter table runs add column domain_key text;
alter table runs add column new_count integer;
alter table runs add column lost_count integer;
alter table runs add column found_count integer;
alter table runs add column nofollow_count integer;
create table ledger (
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
    primary key (domain_key, url)
) without rowid;
)sql",
    // 2 -> 3: whose failure a row is. Older rows keep none: their reason tells it when they are read.
    R"sql(
alter table rows add column cause text;
)sql",
    // 3 -> 4: the robots.txt and canonical flags of a row, and whether the run read robots.txt.
    R"sql(
alter table runs add column check_robots integer not null default 0;
alter table rows add column robots integer;
alter table rows add column canonical text;
)sql",
    // 4 -> 5: why a page could not be checked, and the ledger's reasons, streaks of silence and told losses.
    R"sql(
alter table rows add column check_failure text;
alter table ledger add column lost_reason text;
alter table ledger add column unknown_reason text;
alter table ledger add column last_linked_utc text;
alter table ledger add column unreachable_since_utc text;
alter table ledger add column unreachable_checks integer not null default 0;
alter table ledger add column loss_told integer not null default 0;
)sql",
};
static_assert(kHistorySchemaVersion == 1 + static_cast<long long>(kUpgrades.size()));

// The rebuild's pages stay in memory until its end; this keeps SQLite's own cache from spilling the ledger's
// pages to the log before the commit.
constexpr const char* kUpgradeCache = "pragma cache_size = -65536";
// The rows are read straight from the system's cache of the file, not copied page by page.
constexpr const char* kUpgradeMap = "pragma mmap_size = 17179869184";

}  // namespace

void upgradeHistoryTables(db::SqliteWriteConnection& connection, long long version, const std::atomic<bool>* stop) {
    for (long long step = version - 1; step < static_cast<long long>(kUpgrades.size()); ++step) {
        connection.execute(kUpgrades[static_cast<std::size_t>(step)]);
    }
    rebuildLedger(connection, std::nullopt, stop);
    if (stop != nullptr && stop->load()) {
        throw HistoryUpgradeStopped();
    }
}

std::unique_ptr<HistoryUpgrade> HistoryUpgrade::needed(const std::filesystem::path& file,
                                                       std::chrono::milliseconds busyWait) {
    try {
        auto connection = connectToHistory(file, busyWait);
        if (!connection) {
            return nullptr;
        }
        const HistorySchemaState state = [&] {
            try {
                return checkHistorySchema(*connection, file);
            } catch (const HistoryError& e) {
                if (e.kind() == HistoryError::Kind::NewerFormat) {
                    return HistorySchemaState::Current;  // not ours to touch; its users say so
                }
                throw;
            }
        }();
        if (state != HistorySchemaState::Older) {
            return nullptr;
        }
        const std::int64_t rows = connection->queryNumber("select count(*) from rows");
        return std::unique_ptr<HistoryUpgrade>(new HistoryUpgrade(file, std::move(connection), rows));
    } catch (const db::SqliteFailure& e) {
        throw HistoryError::ofSqlite(file, e);
    }
}

HistoryUpgrade::HistoryUpgrade(std::filesystem::path file, std::unique_ptr<db::SqliteWriteConnection> connection,
                               std::int64_t rows)
    : m_file(std::move(file)), m_connection(std::move(connection)), m_rows(rows) {}

HistoryUpgrade::~HistoryUpgrade() = default;

void HistoryUpgrade::run() {
    try {
        m_connection->execute(kUpgradeCache);
        m_connection->execute(kUpgradeMap);
        // As the writer keeps it: a commit survives the program's death at once, a power cut but for its last.
        m_connection->execute("pragma synchronous = normal");
        m_connection->execute("begin immediate");
        // Another program may have upgraded it between the look and the lock.
        if (checkHistorySchema(*m_connection, m_file) == HistorySchemaState::Older) {
            upgradeHistoryTables(*m_connection, m_connection->queryNumber("pragma user_version"), &m_stopped);
            markHistorySchemaCurrent(*m_connection, m_file);
        }
        // The last moment a stop undoes the upgrade; one during the commit finds it done.
        if (m_stopped.load()) {
            throw HistoryUpgradeStopped();
        }
        m_connection->execute("commit");
    } catch (const db::SqliteFailure& e) {
        m_connection->rollbackQuietly();
        if (m_stopped.load()) {
            throw HistoryUpgradeStopped();
        }
        throw HistoryError::ofSqlite(m_file, e);
    } catch (...) {
        m_connection->rollbackQuietly();
        throw;
    }
}

void HistoryUpgrade::stop() noexcept {
    m_stopped.store(true);
    // Ends the statement under way; the flag catches a stop between two of them.
    sqlite3_interrupt(m_connection->handle());
}

}  // namespace mervosk::history
