// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RunPreparation.h"

#include <filesystem>
#include <system_error>

#include "submission/RunOrder.h"
#include "submission/ShuffleOrder.h"

namespace mervosk::history {

std::shared_ptr<HistoryRecorder> prepareRun(submission::RunSetup& setup, const RunRecording& recording,
                                            const RunWalk& walk) {
    // A retry arrives with its own order already set, so only runs without an order get shuffled.
    const bool shuffled = setup.settings.shuffle && !setup.order;
    std::optional<std::uint64_t> seed;
    if (shuffled) {
        // A recorded seed is reused, so the run walks that same order again. For a run that is not
        // shuffled, the seed stays empty and is recorded as none.
        seed = recording.seed ? *recording.seed : submission::freshShuffleSeed();
        setup.order = submission::shuffledWalk(*seed);
    }
    // The order is set before this check, so shuffling happens even with the history off.
    if (!recording.writer) {
        return nullptr;
    }
    HistoryRun run;
    run.domain = recording.domain;
    const std::filesystem::path store = setup.store ? setup.store->file() : walk.store;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(store, ec);
    // The store is made absolute so the record does not depend on the current directory. If that
    // fails, the path is kept as it was given.
    run.store = ec ? store : absolute;
    run.frontEnd = recording.frontEnd;
    run.https = setup.settings.https;
    run.maxRedirects = setup.settings.maxRedirects;
    run.jobs = setup.settings.jobs;
    run.timeoutMs = setup.settings.timeoutMs;
    run.checkLinks = setup.settings.checkLinks;
    run.shuffle = shuffled;
    run.seed = seed;
    run.kind = walk.kind;
    auto recorder = std::make_shared<HistoryRecorder>(recording.writer, std::move(run));
    // As an observer, the recorder receives the run's events. The caller shares it in order to
    // read the run's id.
    setup.observers.push_back(recorder);
    return recorder;
}

}  // namespace mervosk::history
