// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/http/Failure.h"
#include "platform/http/answer/ResponseHead.h"

namespace mervosk::http {

/// Why a final response head makes the request fail, or nothing when it may succeed: any status outside
/// 200..299 fails (HttpStatus, "HTTP 404"), and so does any Location header (RedirectNotFollowed,
/// "redirect to <address>"). Redirections are never followed.
std::optional<Failure> failureOf(const ResponseHead& head);

/// The Content-Length value trimmed of blanks as a decimal integer (an optional sign allowed);
/// -1 when missing, not a number or too large.
std::int64_t contentLengthOf(const ResponseHead& head);

/// One Content-Length value by the same rule; negative numbers come back as they are.
std::int64_t parseContentLength(std::string_view value);

}  // namespace mervosk::http
