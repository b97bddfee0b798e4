// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>

namespace mervosk::http {

/// A request that did not succeed. what() is a short reason for the user, e.g. "HTTP 404",
/// "connect timed out", "redirect to http://…", "https not supported".
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace mervosk::http
