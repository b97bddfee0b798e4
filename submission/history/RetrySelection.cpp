// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RetrySelection.h"

#include <unordered_map>

namespace mervosk::history {

// For duplicate ids, byId keeps the first position, because emplace does not overwrite. byText
// keeps every position in store order, so text matches take the earliest free row.
RetryPlan selectRetry(const std::vector<HistoryRow>& failedRows, const std::vector<StoreTemplate>& store) {
    std::unordered_map<std::int64_t, std::size_t> byId;
    std::unordered_map<std::string, std::vector<std::size_t>> byText;
    for (std::size_t position = 0; position < store.size(); ++position) {
        if (store[position].id) {
            byId.emplace(*store[position].id, position);
        }
        if (store[position].text) {
            byText[*store[position].text].push_back(position);
        }
    }
    // One taken flag is shared by both passes, so no store row is given to two failed rows.
    std::vector<bool> taken(store.size(), false);
    std::vector<std::optional<std::size_t>> found(failedRows.size());

    // Rows whose id still names their template first, so that a text match never takes their place.
    for (std::size_t i = 0; i < failedRows.size(); ++i) {
        const HistoryRow& row = failedRows[i];
        if (!row.templateId) {
            continue;
        }
        const auto hit = byId.find(*row.templateId);
        // The texts are compared as optionals, so two null texts count as equal.
        if (hit != byId.end() && !taken[hit->second] && store[hit->second].text == row.templateText) {
            taken[hit->second] = true;
            found[i] = hit->second;
        }
    }
    // For example, two unmatched rows with text X and store rows 2 and 7 holding X get 2 and 7; a
    // third such row is missing.
    for (std::size_t i = 0; i < failedRows.size(); ++i) {
        if (found[i] || !failedRows[i].templateText) {
            continue;
        }
        const auto hit = byText.find(*failedRows[i].templateText);
        if (hit == byText.end()) {
            continue;
        }
        for (const std::size_t position : hit->second) {
            if (!taken[position]) {
                taken[position] = true;
                found[i] = position;
                break;
            }
        }
    }

    // The positions follow the failed rows' order and skip missing rows, while steps keeps one
    // entry per row.
    RetryPlan plan;
    plan.steps = found;
    for (std::size_t i = 0; i < failedRows.size(); ++i) {
        if (found[i]) {
            plan.positions.push_back(*found[i]);
        } else {
            plan.missing.push_back(failedRows[i]);
        }
    }
    return plan;
}

}  // namespace mervosk::history
