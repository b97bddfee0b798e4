// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>

namespace mervosk::tools::sign {

/// Refused or failed; what() is the message for the user. Exit code 1.
class SignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The command line is wrong; what() says how. Exit code 2.
class SignUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace mervosk::tools::sign
