// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RunDeletion.h"

#include <memory>
#include <set>
#include <string>

#include "platform/db/SqliteFailure.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryOpening.h"
#include "submission/history/LedgerRebuild.h"

namespace mervosk::history {

std::size_t deleteRuns(const std::filesystem::path& file, std::span<const std::int64_t> ids,
                       std::chrono::milliseconds busyWait) {
    // An empty list returns before the file is opened, so no connection and no transaction are
    // started just to delete nothing.
    if (ids.empty()) {
        return 0;
    }
    const std::unique_ptr<db::SqliteWriteConnection> connection = openHistory(file, busyWait);
    // A null connection is taken to mean there is no history file, so there is nothing to delete
    // and 0 is returned.
    if (!connection) {
        return 0;
    }
    try {
        // The write lock is taken at the start, so the ledger keys read below cannot change before
        // the deletes that follow them in the same transaction.
        connection->execute("begin immediate");
        // The ledgers those runs counted in are made again without them.
        std::set<std::string> ledgers;
        // The keys must be read before the deletes remove the runs. Only runs that checked links
        // and have a domain key count in a ledger. The set rebuilds each ledger once, so three
        // deleted runs of one domain give one key.
        db::SqliteWriteStatement keyOf(*connection,
                                       "select domain_key from runs where id = ?1 and check_links = 1 "
                                       "and domain_key is not null");
        for (const std::int64_t id : ids) {
            keyOf.reset();
            keyOf.bindInteger(1, id);
            if (keyOf.step()) {
                ledgers.insert(keyOf.text(0));
            }
        }
        db::SqliteWriteStatement deleteRows(*connection, "delete from rows where run_id = ?1");
        db::SqliteWriteStatement deleteRun(*connection, "delete from runs where id = ?1");
        std::size_t deleted = 0;
        for (const std::int64_t id : ids) {
            deleteRows.reset();
            deleteRows.bindInteger(1, id);
            deleteRows.step();
            deleteRun.reset();
            deleteRun.bindInteger(1, id);
            deleteRun.step();
            // changes() reports the runs delete, the last statement run. An existing id adds 1,
            // while an unknown id, or a repeated one the second time, adds 0. So the count can be
            // smaller than ids.size().
            deleted += static_cast<std::size_t>(connection->changes());
        }
        if (!ledgers.empty()) {
            // The rebuild runs after the deletes and inside the same transaction, so the ledgers
            // are remade from the remaining runs and are committed together with the deletes.
            rebuildLedger(*connection, ledgers);
        }
        connection->execute("commit");
        return deleted;
    } catch (const db::SqliteFailure& e) {
        // Rolling back undoes any deletes already made, so a failure leaves every run in the file
        // as it was.
        connection->rollbackQuietly();
        throw HistoryError::ofSqlite(file, e);
    }
}

}  // namespace mervosk::history
