// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "submission/RunSetup.h"
#include "submission/history/HistoryRecorder.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryWriter.h"

namespace mervosk::history {

/// What a front end knows of one run beyond its settings.
struct RunRecording {
    std::shared_ptr<HistoryWriter> writer;  ///< null: the history is off
    FrontEnd frontEnd = FrontEnd::Window;
    std::string domain;                 ///< as typed when the run starts
    std::optional<std::uint64_t> seed;  ///< the order of a shuffled run; none: a new one
};

/// What a run walks, as the history records it.
struct RunWalk {
    RunKind kind = RunKind::Run;
    /// The store recorded when the setup has none (a recheck needs none).
    std::filesystem::path store;
};

/// Makes `setup` ready to start, the same way in every front end: a random order when its settings ask for
/// one and no other order is set (a retry keeps its own), and the recorder of the run when the history is
/// on. Returns that recorder (to learn the run's id), or null.
std::shared_ptr<HistoryRecorder> prepareRun(submission::RunSetup& setup, const RunRecording& recording,
                                            const RunWalk& walk = {});

}  // namespace mervosk::history
