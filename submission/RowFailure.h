// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <exception>

#include "submission/ResultRow.h"

namespace mervosk::submission {

/// Marks `row` failed by `e`: its text as the reason, its cause and, for a request's failure, its kind and details.
void failRow(ResultRow& row, const std::exception& e);

/// Marks `row` failed by the exception `failure` holds, whatever it is.
void failRow(ResultRow& row, const std::exception_ptr& failure);

/// Marks `row` failed by something that is no std::exception.
void failRowUnknown(ResultRow& row);

}  // namespace mervosk::submission
