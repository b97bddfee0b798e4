// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "submission/ListedTemplate.h"
#include "submission/RunObserver.h"
#include "submission/RunSettings.h"
#include "submission/RunSetup.h"
#include "submission/history/RecheckPlan.h"

namespace mervosk::history {

/// The walk of a recheck: the ledger's pages in their order, each requested at its recorded address as it
/// stands (nothing is formed, no store is read), with its recorded template kept for the history.
submission::TemplateOrder recheckWalk(const std::vector<RecheckPage>& pages);

/// What a recheck found, page by page against the ledger it started from.
struct RecheckCounts {
    std::int64_t checked = 0;  ///< rows reported
    std::int64_t present = 0;  ///< linked now and at the check before: 仍在
    std::int64_t added = 0;    ///< linked now and not at the check before: 新增
    std::int64_t lost = 0;     ///< linked at the check before and not now: 丢失
};

/// "复查 N 条：仍在 K 条，新增 M 条，丢失 L 条".
std::string recheckSummary(const RecheckCounts& counts);

/// Counts a recheck's rows by the ledger's rules as they are reported. Safe to read from any thread.
class RecheckTally : public submission::RunObserver {
public:
    explicit RecheckTally(const std::vector<RecheckPage>& pages);

    void runStarted() override {}
    void rowReported(const submission::ResultRow& row) override;
    void runEnded(submission::RunEnd, const std::string&) override {}

    RecheckCounts counts() const;

private:
    std::unordered_map<std::string, std::optional<bool>> m_toldLinked;
    mutable std::mutex m_mutex;
    RecheckCounts m_counts;
};

/// The settings of a recheck: those of the domain's latest checking run over `base`, with the page check on.
/// Throws submission::SettingValueError for a recorded value out of its range (a file edited by hand).
submission::RunSettings recheckSettings(const RecordedRun& latest, submission::RunSettings base);

/// Makes `setup` a recheck of `plan`: its walk, the page check on, and the tally of what it finds (returned,
/// and added to the setup's observers). The history's recorder comes after, from prepareRun() with a RunWalk of
/// RunKind::Recheck.
std::shared_ptr<RecheckTally> prepareRecheck(submission::RunSetup& setup, const RecheckPlan& plan);

}  // namespace mervosk::history
