// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RetryWalk.h"

#include <utility>

#include "submission/TemplateStore.h"
#include "submission/history/RetrySelection.h"

namespace mervosk::history {

// The store view is rebuilt from the list each time the order is applied, and then matched by
// selectRetry().
submission::TemplateOrder retryWalk(std::vector<HistoryRow> failedRows) {
    return [failedRows = std::move(failedRows)](std::vector<submission::ListedTemplate>& list) {
        std::vector<StoreTemplate> store;
        store.reserve(list.size());
        for (const submission::ListedTemplate& listed : list) {
            store.push_back({listed.id, listed.text});
        }
        const RetryPlan plan = selectRetry(failedRows, store);
        std::vector<std::size_t> positions;
        positions.reserve(plan.steps.size());
        // Positions keep the failed rows' order. A missing row is appended to the list as a new
        // entry with its recorded id and text and a StoreError, so it still runs as a failed step
        // and is not dropped.
        for (std::size_t i = 0; i < plan.steps.size(); ++i) {
            if (plan.steps[i]) {
                positions.push_back(*plan.steps[i]);
                continue;
            }
            submission::ListedTemplate gone;
            gone.id = failedRows[i].templateId;
            gone.text = failedRows[i].templateText;
            gone.failure = std::make_exception_ptr(submission::StoreError("模板已不在模板库中"));
            positions.push_back(list.size());
            list.push_back(std::move(gone));
        }
        return positions;
    };
}

}  // namespace mervosk::history
