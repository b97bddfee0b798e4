// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "submission/history/RecheckLock.h"

namespace mervosk::history {

/// A recheck refused because another one of its domain, or another run of it that checks links, is going.
/// what() is "复查 DOMAIN 正在进行（运行 N）", the domain as typed.
class RecheckBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The lock a recheck of `domain` (as typed) holds from before it sends anything until it ends, taken for it.
/// Null for a domain no ledger key can be made of: there is nothing to keep apart. Throws RecheckBusy while
/// another recheck of the domain (in this program or another) or another run of it that checks links is going;
/// HistoryError.
std::unique_ptr<RecheckLock> claimRecheck(const std::filesystem::path& historyFile, const std::string& domain);

}  // namespace mervosk::history
