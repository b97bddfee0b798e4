// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>

#include "submission/ResultRow.h"
#include "submission/linkcheck/LinkDomain.h"

namespace mervosk::submission {

/// A template formed into its row, on its way to the request; a row that failed before any request needs none.
struct PendingRow {
    ResultRow row;
    bool needsRequest = true;
    /// The page is to be checked for a link to the domain typed when the row was formed.
    bool checkLink = false;
    /// That domain; none when the typed text names no host to look for.
    std::shared_ptr<const LinkDomain> linkDomain{};
};

}  // namespace mervosk::submission
