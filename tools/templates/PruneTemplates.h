// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>

#include "tools/templates/CommandLine.h"

namespace mervosk::tools {

/// mervosk-templates prune: the templates of the SQLite store `line.database` that failed in each of their
/// last `line.runs` runs recorded in the history (with `line.noLink`: gave no link in each of their last
/// checked runs) go to `out`, one per line, and are removed from the store: a copy without them is written
/// beside it and renamed into place, the old file being kept as STORE.bak. A template with fewer runs is
/// kept. Only a template's own failures count: rows that failed by a proxy, the run's setup or a stop (and
/// for noLink, pages that could not be checked) are set aside. With `line.dryRun` nothing changes, and `err`
/// also says how many rows were set aside and why. Templates are known by their text, so the history of a
/// store made again by import still counts. The summary goes to `err`. Throws RefusedInput when every
/// template would go and `line.force` is not given, ToolError (an Access store among others),
/// history::HistoryError.
void pruneTemplates(const CommandLine& line, std::FILE* out, std::FILE* err);

}  // namespace mervosk::tools
