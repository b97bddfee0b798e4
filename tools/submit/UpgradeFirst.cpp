// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/UpgradeFirst.h"

#include <chrono>
#include <memory>
#include <string>

#include "submission/history/HistoryUpgrade.h"
#include "tools/submit/InterruptWatch.h"

namespace mervosk::tools {
namespace {

// After a signal, how long the upgrade has to roll back before the signal ends the program anyway; a rollback
// cut short leaves the old file whole too, to be put right at its next opening.
constexpr std::chrono::milliseconds kRollbackPatience{3000};
// Another program's lock is not waited for long here: the history's reader or writer meets the file next, and
// waits and tells as it always has.
constexpr std::chrono::milliseconds kLockPatience{250};

}  // namespace

void upgradeHistoryFirst(const std::filesystem::path& historyFile, std::FILE* err) {
    const std::unique_ptr<history::HistoryUpgrade> upgrade =
        history::HistoryUpgrade::needed(historyFile, kLockPatience);
    if (!upgrade) {
        return;
    }
    std::fprintf(err, "正在升级历史记录（%lld 条）…\n", static_cast<long long>(upgrade->rows()));
    std::fflush(err);
    InterruptWatch watch([&upgrade](InterruptWatch& w) {
        upgrade->stop();
        w.waitForRunEnd(kRollbackPatience);
    });
    try {
        upgrade->run();
    } catch (const history::HistoryUpgradeStopped& e) {
        std::fprintf(err, "%s，未开始运行\n", e.what());
        std::fflush(err);
    } catch (...) {
        watch.runEnded();
        throw;
    }
    // Once a signal came, the program ends here, by it.
    watch.runEnded();
}

}  // namespace mervosk::tools
