// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>
#include <string>

namespace mervosk::http {

/// A proxy written in a form that cannot be used. what() says why in Simplified Chinese, for a front end to
/// place after the line or option; it never repeats the text, so no password can show through it.
class ProxyFormatError : public std::invalid_argument {
public:
    explicit ProxyFormatError(const std::string& reason) : std::invalid_argument(reason) {}
};

}  // namespace mervosk::http
