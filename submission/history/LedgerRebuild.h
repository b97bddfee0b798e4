// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <optional>
#include <set>
#include <string>

#include "platform/db/SqliteWriteConnection.h"

namespace mervosk::history {

/// Makes the ledger again from the rows of the checking runs, in the order the runs started, with every run's
/// domain key and ledger counts: of the domains `domainKeys`, or of all (their keys taken anew from the runs'
/// domains) when none are given. Each row goes through applyCheck(), as the writer's rows do. Inside the
/// caller's transaction. Throws db::SqliteFailure, and HistoryUpgradeStopped soon after `*stop` is set.
void rebuildLedger(db::SqliteWriteConnection& connection,
                   const std::optional<std::set<std::string>>& domainKeys = std::nullopt,
                   const std::atomic<bool>* stop = nullptr);

}  // namespace mervosk::history
