// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::tools {

/// The text of mervosk-history --help.
std::string historyUsageText();

}  // namespace mervosk::tools
