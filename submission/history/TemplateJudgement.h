// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "submission/history/TemplateRecord.h"

namespace mervosk::history {

/// What prune judges by: for every template text the history file holds, how it fared in its last `lastRuns`
/// runs (the runs with a row of it, latest start first; a run with several rows of one text worked when one did).
/// Rows that failed by a proxy, the run's setup or a stop, and with Basis::Link pages that could not be checked,
/// are set aside: they are counted in TemplateRecord::setAside, never as a run that failed. Empty for no history.
/// Throws HistoryError naming the file.
TemplateRecords judgeTemplates(const std::filesystem::path& file, std::size_t lastRuns, TemplateRecord::Basis basis,
                               std::chrono::milliseconds busyWait = std::chrono::seconds(5));

}  // namespace mervosk::history
