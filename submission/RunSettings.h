// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::submission {

/// Limit for connecting and for every wait for response data during a run.
inline constexpr int kRunReadTimeoutMs = 5000;
/// Most workers a parallel run may have.
inline constexpr int kMaxJobs = 64;

/// How a run requests its addresses; both front ends fill it. The defaults are the plain rules: http
/// only, no redirection followed, one request after another, 5000 ms per wait. With them nothing on the
/// wire differs from a run that knows no settings at all.
struct RunSettings {
    bool https = false;                 ///< https:// addresses over TLS, certificates checked
    std::string caFile{};               ///< PEM certificates trusted besides the system's, with `https`
    int maxRedirects = 0;               ///< redirections each request follows; 0 = none
    int jobs = 1;                       ///< requests under way at once, 1..kMaxJobs
    int timeoutMs = kRunReadTimeoutMs;  ///< limit for connecting and for every wait for data

    bool operator==(const RunSettings&) const = default;
};

}  // namespace mervosk::submission
