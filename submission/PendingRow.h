// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "submission/ResultRow.h"

namespace mervosk::submission {

/// A template formed into its row, on its way to the request; a row that failed before any request needs none.
struct PendingRow {
    ResultRow row;
    bool needsRequest = true;
};

}  // namespace mervosk::submission
