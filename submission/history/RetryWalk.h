// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <vector>

#include "submission/ListedTemplate.h"
#include "submission/history/HistoryRow.h"

namespace mervosk::history {

/// The walk of a retry: the templates of `failedRows` (a run's failed rows, in its run order) as the store
/// holds them now, in that order. A template the store no longer holds keeps its place as a row that fails
/// with "模板已不在模板库中", so that none is dropped unseen.
submission::TemplateOrder retryWalk(std::vector<HistoryRow> failedRows);

}  // namespace mervosk::history
