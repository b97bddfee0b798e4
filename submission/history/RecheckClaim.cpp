// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RecheckClaim.h"

#include <chrono>
#include <optional>
#include <thread>

#include "submission/history/HistoryReader.h"
#include "submission/history/LedgerRules.h"

namespace mervosk::history {
namespace {

// How long a recheck that finds the domain's lock taken looks for the other run in the file, to name it.
constexpr std::chrono::milliseconds kOtherRunPatience{2000};
constexpr std::chrono::milliseconds kOtherRunPoll{50};

}  // namespace

std::unique_ptr<RecheckLock> claimRecheck(const std::filesystem::path& historyFile, const std::string& domain) {
    const std::string going = "复查 " + domain + " 正在进行";
    const std::optional<std::string> key = ledgerDomainKey(domain);
    if (!key) {
        return nullptr;
    }
    const auto goingRun = [&] { return HistoryReader(historyFile).goingCheckingRun(domain); };
    std::unique_ptr<RecheckLock> lock = RecheckLock::tryTake(historyFile, *key);
    if (!lock) {
        // Another recheck holds the domain; its run reaches the file within a moment of its start.
        const auto until = std::chrono::steady_clock::now() + kOtherRunPatience;
        do {
            if (const auto other = goingRun()) {
                throw RecheckBusy(going + "（运行 " + std::to_string(*other) + "）");
            }
            std::this_thread::sleep_for(kOtherRunPoll);
        } while (std::chrono::steady_clock::now() < until);
        throw RecheckBusy(going);
    }
    if (const auto other = goingRun()) {
        throw RecheckBusy(going + "（运行 " + std::to_string(*other) + "）");
    }
    return lock;
}

}  // namespace mervosk::history
