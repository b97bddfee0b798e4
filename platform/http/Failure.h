// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <vector>

#include "platform/http/FailureKind.h"

namespace mervosk::http {

/// A failure's kind and the details its words need; every text is UTF-8 as the user should read it.
/// A field a kind does not use stays empty.
struct Failure {
    FailureKind kind = FailureKind::Other;
    int status = 0;                          ///< the response's status code
    std::string location{};                  ///< where an unfollowed redirection pointed
    std::string scheme{};                    ///< the scheme that was refused
    std::string file{};                      ///< the file of certificates that could not be loaded
    std::string detail{};                    ///< the system's or the TLS library's own words
    std::vector<std::string> redirects{};    ///< the addresses redirections led to before the failure, in order
    std::string proxy{};                     ///< the proxy's "host:port", never its user or password
    FailureKind cause = FailureKind::Other;  ///< ProxyRequestFailed: how the request failed (detail is its)

    bool operator==(const Failure&) const = default;
};

}  // namespace mervosk::http
