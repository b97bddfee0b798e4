// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::tools::sign {

/// The text of mervosk-sign --help.
std::string signUsageText();

}  // namespace mervosk::tools::sign
