// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RecheckWalk.h"

#include <chrono>
#include <utility>

#include "submission/history/HistoryRecorder.h"
#include "submission/history/LedgerRules.h"
#include "submission/history/UtcTime.h"

namespace mervosk::history {

submission::TemplateOrder recheckWalk(const std::vector<RecheckPage>& pages) {
    std::vector<submission::ListedTemplate> listed;
    listed.reserve(pages.size());
    for (const RecheckPage& page : pages) {
        submission::ListedTemplate entry;
        entry.id = page.ledger.templateId;
        entry.text = page.ledger.templateText;
        entry.address = page.url;
        listed.push_back(std::move(entry));
    }
    return [listed = std::move(listed)](std::vector<submission::ListedTemplate>& list) {
        // Whatever a store gave is passed over: only the ledger's pages are walked.
        std::vector<std::size_t> positions;
        positions.reserve(listed.size());
        for (const submission::ListedTemplate& entry : listed) {
            positions.push_back(list.size());
            list.push_back(entry);
        }
        return positions;
    };
}

// Only the template's id and text are copied into each ledger record; the rest of each record
// keeps its default values, and the row's other fields are not carried over.
std::vector<RecheckPage> recheckPagesOf(const std::vector<HistoryRow>& failedRows) {
    std::vector<RecheckPage> pages;
    pages.reserve(failedRows.size());
    for (const HistoryRow& row : failedRows) {
        RecheckPage page;
        page.url = row.url;
        page.ledger.templateId = row.templateId;
        page.ledger.templateText = row.templateText;
        pages.push_back(std::move(page));
    }
    return pages;
}

// The checked, present, added and lost parts always appear, even at zero; the unknown and
// not-reached parts are added only when they are nonzero.
std::string recheckSummary(const RecheckCounts& counts, bool unfinished) {
    std::string line = "复查 " + std::to_string(counts.checked) + " 条：仍在 " + std::to_string(counts.present) +
                       " 条，新增 " + std::to_string(counts.added) + " 条，丢失 " + std::to_string(counts.lost) + " 条";
    if (counts.unknown > 0) {
        line += "，未知 " + std::to_string(counts.unknown) + " 条";
    }
    if (counts.notReached > 0) {
        line += "，未能复查 " + std::to_string(counts.notReached) + " 条（代理或设置）";
    }
    if (unfinished) {
        line += "（未完成）";
    }
    return line;
}

// A failure is reported only when at least one row came in and every row failed by the proxies or
// the setup. A stop is counted in notReached but not in proxyOrSetup, so one stopped row means no
// failure. For example, checked 4 with proxyOrSetup 3 gives none, and checked 0 gives none.
std::optional<std::string> recheckFailure(const RecheckCounts& counts) {
    if (counts.checked == 0 || counts.proxyOrSetup != counts.checked) {
        return std::nullopt;
    }
    return "复查未能完成：全部 " + std::to_string(counts.checked) + " 条都因代理或设置失败（" +
           counts.firstNotReachedReason + "），没有请求到达网站，外链记录不变";
}

// Pages are keyed by address. With duplicate addresses, emplace keeps the first page. The start
// time set here is replaced by runStarted() when the run begins.
RecheckTally::RecheckTally(const std::vector<RecheckPage>& pages) {
    for (const RecheckPage& page : pages) {
        m_pages.emplace(page.url, Page{page.ledger, false});
    }
    m_run.checkLinks = true;
    m_run.startedUtc = utcTimestamp(std::chrono::system_clock::now());
}

void RecheckTally::runStarted() {
    const std::lock_guard lock(m_mutex);
    m_run.startedUtc = utcTimestamp(std::chrono::system_clock::now());
}

// The row is converted before the lock is taken, so the lock is held only for the counting. Rows
// that never reached the site move no page, and only those not ended by a stop feed proxyOrSetup
// and the first reason.
void RecheckTally::rowReported(const submission::ResultRow& row) {
    const HistoryRow kept = historyRowOf(row);
    const std::lock_guard lock(m_mutex);
    ++m_rows.checked;
    if (checkFactsOf(kept).outcome == CheckOutcome::NotReached) {
        ++m_rows.notReached;
        if (kept.cause != kCauseStop) {
            ++m_rows.proxyOrSetup;
            if (m_rows.firstNotReachedReason.empty()) {
                m_rows.firstNotReachedReason = kept.reason;
            }
        }
        return;
    }
    // A reached row whose address is not one of the plan's pages is still counted as checked, but
    // it moves no page.
    const auto found = m_pages.find(kept.url);
    if (found == m_pages.end()) {
        return;
    }
    // The same rule as the history's, so that the line says what the ledger will show.
    applyCheck(found->second.ledger, 0, m_run, kept);
    // counts() adds a page to present, added or unknown only once this flag is set.
    found->second.checked = true;
}

// The row counts are copied as they are, and the page counts are derived from the ledger copies.
// Lost covers every page whose loss is untold, moved or not, so a loss recorded before this
// recheck is counted too.
RecheckCounts RecheckTally::counts() const {
    const std::lock_guard lock(m_mutex);
    RecheckCounts counts = m_rows;
    for (const auto& [url, page] : m_pages) {
        const LedgerState state = page.ledger.state;
        if (page.checked) {
            counts.present += state == LedgerState::Present ? 1 : 0;
            counts.added += state == LedgerState::New ? 1 : 0;
            counts.unknown += state == LedgerState::Unknown ? 1 : 0;
        }
        counts.lost += state == LedgerState::Lost && !page.ledger.lossTold ? 1 : 0;
    }
    return counts;
}

// checkedNumber throws for a recorded value out of its range. Shuffle is turned off so that pages
// are walked in the ledger's order.
submission::RunSettings recheckSettings(const RecordedRun& latest, submission::RunSettings base) {
    const HistoryRun& run = latest.run;
    base.https = run.https;
    base.maxRedirects = submission::checkedNumber(submission::RunNumber::maxRedirects, run.maxRedirects);
    base.jobs = submission::checkedNumber(submission::RunNumber::jobs, run.jobs);
    base.timeoutMs = submission::checkedNumber(submission::RunNumber::timeoutMs, run.timeoutMs);
    base.checkLinks = true;
    base.shuffle = false;
    return base;
}

// Only the order, checkLinks and shuffle of the setup change. The tally is shared with the setup's
// observers, so the caller can read counts() after the run.
std::shared_ptr<RecheckTally> prepareRecheck(submission::RunSetup& setup, const RecheckPlan& plan) {
    setup.order = recheckWalk(plan.pages);
    setup.settings.checkLinks = true;
    setup.settings.shuffle = false;
    auto tally = std::make_shared<RecheckTally>(plan.pages);
    setup.observers.push_back(tally);
    return tally;
}

}  // namespace mervosk::history
