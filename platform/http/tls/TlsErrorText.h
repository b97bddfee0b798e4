// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::http {

/// The first queued OpenSSL error as text, the queue emptied; `whenNone` when nothing was queued.
std::string tlsErrorText(const std::string& whenNone = "connection closed");

}  // namespace mervosk::http
