// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/LedgerRules.h"
#include "submission/history/RecordedRun.h"

namespace mervosk::history {

/// A page of a domain's ledger as a recheck requests it again.
struct RecheckPage {
    std::string url;          ///< as it was requested
    LedgerPageRecord ledger;  ///< where it stands before the recheck, its latest template with it
};

/// What a recheck of a domain requests, and with which settings.
struct RecheckPlan {
    RecordedRun latest;              ///< the domain's latest checking run
    std::vector<RecheckPage> pages;  ///< every page of the ledger, all states, by address
};

}  // namespace mervosk::history
