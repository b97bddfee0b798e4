// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>

namespace mervosk::tools {

/// mervosk-history's command line is wrong, or names a run the history does not hold; what() says which.
/// Exit code 2.
class HistoryUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace mervosk::tools
