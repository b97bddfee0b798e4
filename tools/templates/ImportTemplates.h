// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>

#include "tools/templates/CommandLine.h"

namespace mervosk::tools {

/// mervosk-templates import: reads the templates of `line.textFile` (a JSON array of strings or text lines,
/// see readTemplateList), puts @#$@#$ in place of `line.placeholder`, drops repeats with `line.unique`, and
/// writes them as a new SQLite store `line.database` or, with `line.append`, after the templates of that
/// existing SQLite store. A new store replaces an existing file only with `line.force`, never an Access
/// file. Everything is written under a temporary name beside `line.database` and renamed into place, so a
/// failure leaves it as it was. The summary goes to `err`. Throws ToolError, and RefusedInput when the file
/// is not a JSON array of strings or holds no @#$@#$ but another tool's marker.
void importTemplates(const CommandLine& line, std::FILE* err);

}  // namespace mervosk::tools
