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
    int timeoutMs = 5000;  ///< --timeout MS: limit for connecting and for every wait for data
    int jobs = 1;          ///< --jobs N: requests under way at once, 1..64
    int maxRedirects = 0;  ///< --max-redirects N: redirections followed per template, 0..100
    bool https = false;    ///< --https: https:// addresses over TLS with checked certificates
    std::string caFile;    ///< --ca-file FILE: PEM certificates trusted besides the system's; needs --https

    /// How the run requests its addresses, as these options ask.
    submission::RunSettings runSettings() const;
};

/// Parses the arguments after the program name. "--" ends the options, so a domain may start with "-".
SubmitOptions parseSubmitOptions(const std::vector<std::string>& args);

extern const char* const kSubmitUsage;

}  // namespace mervosk::tools
