// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RecheckWalk.h"

#include <utility>

#include "submission/history/HistoryRecorder.h"
#include "submission/history/LedgerRules.h"

namespace mervosk::history {

submission::TemplateOrder recheckWalk(const std::vector<RecheckPage>& pages) {
    std::vector<submission::ListedTemplate> listed;
    listed.reserve(pages.size());
    for (const RecheckPage& page : pages) {
        submission::ListedTemplate entry;
        entry.id = page.templateId;
        entry.text = page.templateText;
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

std::string recheckSummary(const RecheckCounts& counts) {
    return "复查 " + std::to_string(counts.checked) + " 条：仍在 " + std::to_string(counts.present) + " 条，新增 " +
           std::to_string(counts.added) + " 条，丢失 " + std::to_string(counts.lost) + " 条";
}

RecheckTally::RecheckTally(const std::vector<RecheckPage>& pages) {
    for (const RecheckPage& page : pages) {
        m_toldLinked.emplace(page.url, page.toldLinked);
    }
}

void RecheckTally::rowReported(const submission::ResultRow& row) {
    const HistoryRow kept = historyRowOf(row);
    const std::lock_guard lock(m_mutex);
    ++m_counts.checked;
    const auto found = m_toldLinked.find(kept.url);
    if (found == m_toldLinked.end()) {
        return;
    }
    const LedgerStep step = ledgerStep(found->second, checkOutcomeOf(kept.status, kept.linkVerdict));
    // The same page reported twice counts against what the first report left.
    found->second = step.toldLinked;
    m_counts.present += step.state == LedgerState::Present ? 1 : 0;
    m_counts.added += step.isNew ? 1 : 0;
    m_counts.lost += step.isLost ? 1 : 0;
}

RecheckCounts RecheckTally::counts() const {
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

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

std::shared_ptr<RecheckTally> prepareRecheck(submission::RunSetup& setup, const RecheckPlan& plan) {
    setup.order = recheckWalk(plan.pages);
    setup.settings.checkLinks = true;
    setup.settings.shuffle = false;
    auto tally = std::make_shared<RecheckTally>(plan.pages);
    setup.observers.push_back(tally);
    return tally;
}

}  // namespace mervosk::history
