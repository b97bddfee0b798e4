// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "submission/ListedTemplate.h"
#include "submission/RunObserver.h"
#include "submission/RunSettings.h"
#include "submission/RunSetup.h"
#include "submission/history/HistoryRow.h"
#include "submission/history/RecheckPlan.h"

namespace mervosk::history {

/// The walk of a recheck: the ledger's pages in their order, each requested at its recorded address as it
/// stands (nothing is formed, no store is read), with its recorded template kept for the history.
submission::TemplateOrder recheckWalk(const std::vector<RecheckPage>& pages);

/// The pages of a recheck's failed rows, to be requested again at their recorded addresses (a retry of a
/// recheck: no store formed them).
std::vector<RecheckPage> recheckPagesOf(const std::vector<HistoryRow>& failedRows);

/// What a recheck found, page by page against the ledger it started from.
struct RecheckCounts {
    std::int64_t checked = 0;  ///< rows reported: pages requested
    std::int64_t present = 0;  ///< pages linked now and at the check before: 仍在
    std::int64_t added = 0;    ///< pages linked now and not at the check before: 新增
    /// Pages 丢失 now whose loss no completed recheck has told yet (a loss found by another run, or by a recheck
    /// that did not complete, is told here).
    std::int64_t lost = 0;
    std::int64_t unknown = 0;           ///< pages this recheck left 未知
    std::int64_t notReached = 0;        ///< rows failed by the proxies, the setup or a stop: the site was not asked
    std::int64_t proxyOrSetup = 0;      ///< of those, the rows failed by the proxies or the setup
    std::string firstNotReachedReason;  ///< the reason of the first of them
};

/// "复查 N 条：仍在 K 条，新增 M 条，丢失 L 条", then "，未知 U 条" and "，未能复查 P 条（代理或设置）" when there are
/// any, and "（未完成）" for a recheck that did not go through its list.
std::string recheckSummary(const RecheckCounts& counts, bool unfinished = false);

/// Why a recheck could not be done at all: every row failed by the proxies or the setup, so nothing of the site
/// is known. None otherwise.
std::optional<std::string> recheckFailure(const RecheckCounts& counts);

/// Counts a recheck's rows by the ledger's rules as they are reported. Safe to read from any thread.
class RecheckTally : public submission::RunObserver {
public:
    explicit RecheckTally(const std::vector<RecheckPage>& pages);

    void runStarted() override;
    void rowReported(const submission::ResultRow& row) override;
    void runEnded(submission::RunEnd, const std::string&) override {}

    RecheckCounts counts() const;

private:
    struct Page {
        LedgerPageRecord ledger;
        bool checked = false;  ///< this recheck moved it
    };
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Page> m_pages;
    LedgerRunInfo m_run;
    RecheckCounts m_rows;  ///< the counts of rows; the pages' are made in counts()
};

/// The settings of a recheck: those of the domain's latest checking run over `base`, with the page check on.
/// Throws submission::SettingValueError for a recorded value out of its range (a file edited by hand).
submission::RunSettings recheckSettings(const RecordedRun& latest, submission::RunSettings base);

/// Makes `setup` a recheck of `plan`: its walk, the page check on, and the tally of what it finds (returned,
/// and added to the setup's observers). The history's recorder comes after, from prepareRun() with a RunWalk of
/// RunKind::Recheck.
std::shared_ptr<RecheckTally> prepareRecheck(submission::RunSetup& setup, const RecheckPlan& plan);

}  // namespace mervosk::history
