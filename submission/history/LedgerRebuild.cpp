// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/LedgerRebuild.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/db/SqliteWriteStatement.h"
#include "submission/ResultRow.h"
#include "submission/history/LedgerUpdate.h"

namespace mervosk::history {
namespace {

struct RunToReplay {
    std::int64_t id = 0;
    LedgerRunInfo info;
    bool completedRecheck = false;  ///< a recheck that went through its whole list
};

using Pages = std::map<std::pair<std::string, std::string>, LedgerPageRecord>;

void markLossesTold(Pages& pages, const std::string& domainKey) {
    for (auto at = pages.lower_bound({domainKey, std::string()}); at != pages.end() && at->first.first == domainKey;
         ++at) {
        markLossTold(at->second);
    }
}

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
        run.info.domainKey = domainKeys ? s.optionalText(2) : ledgerDomainKey(s.text(1));
        run.info.checkLinks = s.integer(3) != 0;
        run.info.startedUtc = s.text(4);
        run.completedRecheck = s.integer(5) != 0;
        if (domainKeys && (!run.info.domainKey || domainKeys->count(*run.info.domainKey) == 0)) {
            continue;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace

void rebuildLedger(db::SqliteWriteConnection& connection, const std::optional<std::set<std::string>>& domainKeys) {
    const std::vector<RunToReplay> runs = runsInOrder(connection, domainKeys);
    if (domainKeys) {
        db::SqliteWriteStatement clear(connection, "delete from ledger where domain_key = ?1");
        for (const std::string& key : *domainKeys) {
            clear.reset();
            clear.bindText(1, key);
            clear.step();
        }
    } else {
        connection.execute("delete from ledger");
    }
    db::SqliteWriteStatement reset(connection, R"sql(
        update runs set domain_key = ?2,
                        new_count = ?3, lost_count = ?3, found_count = ?3, nofollow_count = ?3
        where id = ?1)sql");
    db::SqliteWriteStatement rows(connection,
                                  "select seq, template_id, template, url, status, reason, link, cause, "
                                  "check_failure from rows "
                                  "where run_id = ?1 order by seq");
    LedgerTable table(connection);
    // Each domain's pages in memory while the rows are replayed: one write per page at the end.
    Pages pages;
    for (const RunToReplay& run : runs) {
        reset.reset();
        reset.bindInteger(1, run.id);
        reset.bindOptionalText(2, run.info.domainKey);
        if (run.info.checkLinks) {
            reset.bindInteger(3, 0);
        } else {
            reset.bindNull(3);
        }
        reset.step();
        if (!run.info.checkLinks || !run.info.domainKey) {
            continue;
        }
        std::int64_t added = 0;
        std::int64_t lost = 0;
        std::int64_t found = 0;
        std::int64_t nofollow = 0;
        bool reachedSite = false;
        rows.reset();
        rows.bindInteger(1, run.id);
        while (rows.step()) {
            HistoryRow row;
            row.sequence = static_cast<std::int32_t>(rows.integer(0));
            row.templateId = rows.optionalInteger(1);
            row.templateText = rows.optionalText(2);
            row.url = rows.text(3);
            row.status = rows.text(4);
            row.reason = rows.text(5);
            row.linkVerdict = rows.optionalText(6);
            row.cause = rows.optionalText(7);
            row.checkFailure = rows.optionalText(8);
            if (!countsInLedger(run.info, row)) {
                continue;
            }
            const auto [at, made] = pages.try_emplace({*run.info.domainKey, row.url});
            const LedgerStep step = applyCheck(at->second, run.id, run.info, row);
            if (!step.counted) {
                // A row that tells nothing of the site leaves the page as it was, or leaves none.
                if (made) {
                    pages.erase(at);
                }
                continue;
            }
            reachedSite = true;
            added += step.isNew ? 1 : 0;
            lost += step.isLost ? 1 : 0;
            const bool success = row.status == submission::kStatusSuccess;
            found += success && row.linkVerdict == kLinkVerdictFound ? 1 : 0;
            nofollow += success && row.linkVerdict == kLinkVerdictNofollow ? 1 : 0;
        }
        db::SqliteWriteStatement counts(connection, R"sql(
            update runs set new_count = ?2, lost_count = ?3, found_count = ?4, nofollow_count = ?5 where id = ?1)sql");
        counts.bindInteger(1, run.id);
        counts.bindInteger(2, added);
        counts.bindInteger(3, lost);
        counts.bindInteger(4, found);
        counts.bindInteger(5, nofollow);
        counts.step();
        if (run.completedRecheck && reachedSite) {
            markLossesTold(pages, *run.info.domainKey);
        }
    }
    for (const auto& [key, page] : pages) {
        table.store(key.first, key.second, page);
    }
}

}  // namespace mervosk::history
