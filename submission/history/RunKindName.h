// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

#include "submission/history/HistoryRun.h"

namespace mervosk::history {

/// How the history file and `list --json` name a run's kind: run, retry, recheck.
constexpr std::string_view runKindName(RunKind kind) {
    switch (kind) {
        case RunKind::Retry:
            return "retry";
        case RunKind::Recheck:
            return "recheck";
        case RunKind::Run:
            break;
    }
    return "run";
}

/// The kind named `name`; Run for any other text.
constexpr RunKind runKindOfName(std::string_view name) {
    return name == "retry" ? RunKind::Retry : name == "recheck" ? RunKind::Recheck : RunKind::Run;
}

}  // namespace mervosk::history
