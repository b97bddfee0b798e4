// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/LedgerRebuild.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/SqliteWriteStatement.h"
#include "submission/ResultRow.h"
#include "submission/history/HistoryUpgrade.h"
#include "submission/history/LedgerUpdate.h"
#include "submission/history/UntoldCause.h"

namespace mervosk::history {
namespace {

// One run as the replay needs it: its id, what applyCheck needs to know of it, and whether it was
// a recheck that finished. That last flag decides, after its rows are replayed, whether its
// domain's lost pages are marked as told.
struct RunToReplay {
    std::int64_t id = 0;
    LedgerRunInfo info;
    bool completedRecheck = false;  ///< a recheck that went through its whole list
};

// Each domain's pages by address.
using Pages = std::map<std::string, std::unordered_map<std::string, LedgerPageRecord>>;

// How many rows go by between two looks at the stop flag.
constexpr std::uint32_t kRowsBetweenStopLooks = 1U << 14;

// Throwing here leaves rebuildLedger before storePages, so this call writes no ledger pages. A
// null `stop` means the rebuild cannot be stopped.
void lookAtStop(const std::atomic<bool>* stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        throw HistoryUpgradeStopped();
    }
}

// Runs come in order of started_utc, with id breaking ties, so pages go through their checks in
// the order the runs began.
std::vector<RunToReplay> runsInOrder(db::SqliteWriteConnection& connection,
                                     const std::optional<std::set<std::string>>& domainKeys) {
    db::SqliteWriteStatement s(
        connection,
        "select id, domain, domain_key, check_links, started_utc, kind = 'recheck' and finished = 1 from runs "
        "order by started_utc, id");
    std::vector<RunToReplay> runs;
    while (s.step()) {
        RunToReplay run;
        run.id = s.integer(0);
        // With `domainKeys` given, the key already stored in the run is used, and it may be null.
        // With none given, each key is worked out again from the typed domain, so that all keys
        // follow ledgerDomainKey as it is now.
        run.info.domainKey = domainKeys ? s.optionalText(2) : ledgerDomainKey(s.text(1));
        run.info.checkLinks = s.integer(3) != 0;
        run.info.startedUtc = s.text(4);
        run.completedRecheck = s.integer(5) != 0;
        // A run with no key, or with a key outside the set, is dropped here. Its counts and stored
        // key are then left untouched by the rebuild.
        if (domainKeys && (!run.info.domainKey || domainKeys->count(*run.info.domainKey) == 0)) {
            continue;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// With no set, the whole ledger is emptied; with a set, only the lines of those domains are. An
// empty set deletes nothing.
void clearLedgers(db::SqliteWriteConnection& connection, const std::optional<std::set<std::string>>& domainKeys) {
    if (!domainKeys) {
        connection.execute("delete from ledger");
        return;
    }
    db::SqliteWriteStatement clear(connection, "delete from ledger where domain_key = ?1");
    for (const std::string& key : *domainKeys) {
        // The one prepared statement is reset before each new key is bound.
        clear.reset();
        clear.bindText(1, key);
        clear.step();
    }
}

// Into `row`, whose strings keep their room from one row to the next.
void readRow(const db::SqliteWriteStatement& s, HistoryRow& row) {
    // The column numbers follow the order of the select in rebuildLedger: seq, template_id,
    // template, url, status, reason, link, cause, check_failure.
    row.sequence = static_cast<std::int32_t>(s.integer(0));
    row.templateId = s.optionalInteger(1);
    const auto assign = [&](std::optional<std::string>& to, int column) {
        if (s.isNull(column)) {
            to.reset();
        } else {
            to = s.textView(column);
        }
    };
    assign(row.templateText, 2);
    row.url = s.textView(3);
    row.status = s.textView(4);
    row.reason = s.textView(5);
    assign(row.linkVerdict, 6);
    assign(row.cause, 7);
    assign(row.checkFailure, 8);
    completeCause(row);
}

// One run's totals as the replay adds them up. reachedSite turns true at the first row that moved
// a page.
struct RunCounts {
    std::int64_t added = 0;
    std::int64_t lost = 0;
    std::int64_t found = 0;
    std::int64_t nofollow = 0;
    bool reachedSite = false;
};

// Writes each domain's pages in address order: the ledger's key order.
void storePages(db::SqliteWriteConnection& connection, const Pages& pages) {
    // The maps are unordered, so each domain's entries are gathered as pointers and sorted by
    // address. This avoids copying the records.
    LedgerTable table(connection);
    std::vector<const std::pair<const std::string, LedgerPageRecord>*> sorted;
    for (const auto& [key, byUrl] : pages) {
        sorted.clear();
        sorted.reserve(byUrl.size());
        for (const auto& entry : byUrl) {
            sorted.push_back(&entry);
        }
        std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* entry : sorted) {
            table.store(key, entry->first, entry->second);
        }
    }
}

}  // namespace

void rebuildLedger(db::SqliteWriteConnection& connection, const std::optional<std::set<std::string>>& domainKeys,
                   const std::atomic<bool>* stop) {
    // The runs are read before the ledger is cleared. This read takes no data from the ledger.
    const std::vector<RunToReplay> runs = runsInOrder(connection, domainKeys);
    clearLedgers(connection, domainKeys);
    // ?3 fills all four counts at once. It is bound to 0 for a run that checks links and to null
    // for one that does not, so a run that checks nothing keeps null counts.
    db::SqliteWriteStatement reset(connection, R"sql(
        update runs set domain_key = ?2,
                        new_count = ?3, lost_count = ?3, found_count = ?3, nofollow_count = ?3
        where id = ?1)sql");
    db::SqliteWriteStatement counts(connection, R"sql(
        update runs set new_count = ?2, lost_count = ?3, found_count = ?4, nofollow_count = ?5 where id = ?1)sql");
    db::SqliteWriteStatement rows(connection,
                                  "select seq, template_id, template, url, status, reason, link, cause, "
                                  "check_failure from rows "
                                  "where run_id = ?1 order by seq");
    // Each domain's pages in memory while the rows are replayed: one write per page at the end.
    Pages pages;
    HistoryRow row;
    std::uint32_t sinceLook = 0;
    for (const RunToReplay& run : runs) {
        lookAtStop(stop);
        reset.reset();
        reset.bindInteger(1, run.id);
        reset.bindOptionalText(2, run.info.domainKey);
        if (run.info.checkLinks) {
            reset.bindInteger(3, 0);
        } else {
            reset.bindNull(3);
        }
        reset.step();
        // Runs that check no links, or that have no key, get only the reset above.
        if (!run.info.checkLinks || !run.info.domainKey) {
            continue;
        }
        // One page map per domain lasts across all the runs. Each run's rows therefore build on
        // what the earlier runs of that domain left.
        auto& domainPages = pages[*run.info.domainKey];
        RunCounts tally;
        rows.reset();
        rows.bindInteger(1, run.id);
        while (rows.step()) {
            // The stop flag is checked every 16384 rows (1 << 14), and also once per run.
            if (++sinceLook == kRowsBetweenStopLooks) {
                sinceLook = 0;
                lookAtStop(stop);
            }
            readRow(rows, row);
            if (!countsInLedger(run.info, row)) {
                continue;
            }
            // A page seen for the first time starts as a default record, just as
            // LedgerUpdate::rowWritten starts one when find returns nothing.
            const auto [at, made] = domainPages.try_emplace(row.url);
            const LedgerStep step = applyCheck(at->second, run.id, run.info, row);
            // A row that is not counted (NotReached) must not leave a new empty page behind. That
            // is why a record made only for it is erased.
            if (!step.counted) {
                // A row that tells nothing of the site leaves the page as it was, or leaves none.
                if (made) {
                    domainPages.erase(at);
                }
                continue;
            }
            tally.reachedSite = true;
            tally.added += step.isNew ? 1 : 0;
            tally.lost += step.isLost ? 1 : 0;
            const bool success = row.status == submission::kStatusSuccess;
            tally.found += success && row.linkVerdict == kLinkVerdictFound ? 1 : 0;
            tally.nofollow += success && row.linkVerdict == kLinkVerdictNofollow ? 1 : 0;
        }
        // The counts are set outright here, replacing the zeros written by the reset. Found and
        // nofollow count only 成功 rows.
        counts.reset();
        counts.bindInteger(1, run.id);
        counts.bindInteger(2, tally.added);
        counts.bindInteger(3, tally.lost);
        counts.bindInteger(4, tally.found);
        counts.bindInteger(5, tally.nofollow);
        counts.step();
        // This matches LedgerUpdate::runEnded. A finished recheck with at least one row that
        // reached the site marks every page of the domain that is lost at this point in the
        // replay.
        if (run.completedRecheck && tally.reachedSite) {
            for (auto& [url, page] : domainPages) {
                markLossTold(page);
            }
        }
    }
    // The flag is checked once more before the single write of all the pages.
    lookAtStop(stop);
    storePages(connection, pages);
}

}  // namespace mervosk::history
