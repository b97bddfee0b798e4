// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <exception>

#include "submission/ResultRow.h"

namespace mervosk::submission {

/// Makes `row` a failure for the reason `e` gives.
void failRow(ResultRow& row, const std::exception& e);
/// Makes `row` a failure for a reason nobody named.
void failRowUnknown(ResultRow& row);

}  // namespace mervosk::submission
