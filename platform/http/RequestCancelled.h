// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>

namespace mervosk::http {

/// A request ended early because its client's Cancellation was raised. Not an HttpError: it says nothing about
/// the server, and nothing that handles a failed response may take it for one.
class RequestCancelled : public std::runtime_error {
public:
    RequestCancelled() : std::runtime_error("request cancelled") {}
};

}  // namespace mervosk::http
