// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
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

/// Which settings the command line gave: a retry takes the others from the run it repeats.
struct GivenSettings {
    bool domain = false;
    bool https = false;
    bool maxRedirects = false;
    bool jobs = false;
    bool timeoutMs = false;
    bool checkLinks = false;
};

struct SubmitOptions {
    std::optional<std::string> dbFile;  ///< --db FILE; empty means db1.mdb beside the executable
    bool json = false;
    bool help = false;
    std::string domain;
    /// How the run requests its addresses: --timeout MS, --jobs N, --max-redirects N, --https,
    /// --ca-file FILE (which needs --https), --check-links and --shuffle; each has the range and default of
    /// `RunSettings`.
    submission::RunSettings run{};
    bool history = true;                ///< off with --no-history
    std::optional<std::uint64_t> seed;  ///< --seed N, with --shuffle
    std::optional<std::int64_t> retry;  ///< --retry RUN: the failed templates of that recorded run
    /// --recheck DOMAIN: the pages of that domain's ledger again; `domain` is then DOMAIN.
    std::optional<std::string> recheck;
    /// --proxy-file FILE: its proxies come after those of --proxy (in `run.proxies`), read by proxiesFromFile.
    std::optional<std::string> proxyFile;
    GivenSettings given{};
};

/// The proxies of --proxy-file, one a line, '#' comments; throws UsageError naming the file and the line.
std::vector<std::string> proxiesFromFile(const std::string& file);

/// Parses the arguments after the program name. "--" ends the options, so a domain may start with "-".
/// With --retry, DOMAIN may be left out and --ca-file is checked once the retried run's settings are known;
/// with --recheck the domain is its own.
SubmitOptions parseSubmitOptions(const std::vector<std::string>& args);

extern const char* const kSubmitUsage;
/// The refusal of --ca-file without --https.
extern const char* const kCaFileNeedsHttps;

}  // namespace mervosk::tools
