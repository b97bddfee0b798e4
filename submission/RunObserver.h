// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

#include "submission/ResultRow.h"

namespace mervosk::submission {

/// How a run ended.
enum class RunEnd {
    Completed,    ///< every template reported; the completion notice follows
    StoreFailed,  ///< the template list failed; its message follows
    Stopped,      ///< abandoned, or its window is gone: nothing more was shown
};

/// Follows a run beside its window, e.g. to keep its history. Called on the run's threads, one call at a time:
/// the start first, then every row as the window gets it, in run order, then the end, once. Must return quickly;
/// whatever it throws is ignored, so that the run goes on.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    virtual void runStarted() = 0;
    virtual void rowReported(const ResultRow& row) = 0;
    /// `storeMessage` is the store's message with RunEnd::StoreFailed, empty otherwise.
    virtual void runEnded(RunEnd end, const std::string& storeMessage) = 0;
};

}  // namespace mervosk::submission
