// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/http/answer/ResponseHead.h"

namespace mervosk::http {

/// The head of the response whose body follows: told once, before its first byte, and only for a success.
using HeadSink = std::function<void(const ResponseHead& head)>;
/// Body bytes as they arrive.
using BodySink = std::function<void(std::string_view piece)>;
/// A body nobody keeps may be this large; past it the server is taken to send forever.
inline constexpr std::uint64_t kThrownAwayBodyLimit = 1024ULL * 1024 * 1024;

/// Body bytes received so far in this request.
using WorkProgress = std::function<void(std::int64_t bytesSoFar)>;

}  // namespace mervosk::http
