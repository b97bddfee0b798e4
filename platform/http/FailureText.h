// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

#include "platform/http/Failure.h"

namespace mervosk::http {

/// The short English reason of a failure, e.g. "HTTP 404", "connect timed out",
/// "HTTP 404 (redirects: http://b/ -> http://c/)". For FailureKind::Other, its detail.
std::string failureText(const Failure& failure);

}  // namespace mervosk::http
