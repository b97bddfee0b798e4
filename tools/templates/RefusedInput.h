// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>

namespace mervosk::tools {

/// The input file cannot be taken as it is (a broken JSON list, a marker the command was not told about), or
/// the command would go further than it was told it may (prune emptying the store without --force); what()
/// says where and how to fix it. Nothing has been written. Exit code 2.
class RefusedInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace mervosk::tools
