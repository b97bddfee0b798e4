// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace mervosk::http {

/// Body bytes as they arrive.
using BodySink = std::function<void(std::string_view piece)>;
/// Body bytes received so far in this request.
using WorkProgress = std::function<void(std::int64_t bytesSoFar)>;

}  // namespace mervosk::http
