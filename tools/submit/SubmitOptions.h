// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "submission/RunSettings.h"

namespace mervosk::tools {

/// A command line that cannot be understood; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SubmitOptions {
    std::optional<std::string> dbFile;  ///< --db FILE; empty means db1.mdb beside the executable
    bool json = false;
    bool help = false;
    std::string domain;
    /// How the run requests its addresses: --timeout MS, --jobs N, --max-redirects N, --https and
    /// --ca-file FILE (which needs --https); each has the range and default of `RunSettings`.
    submission::RunSettings run{};
};

/// Parses the arguments after the program name. "--" ends the options, so a domain may start with "-".
SubmitOptions parseSubmitOptions(const std::vector<std::string>& args);

extern const char* const kSubmitUsage;

}  // namespace mervosk::tools
