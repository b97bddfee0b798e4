// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::testsupport {

/// How compressed() wraps its deflate data.
enum class Wrapper { Gzip = 16 + 15, Zlib = 15, Raw = -15 };
/// `body` compressed by zlib, as a server sends it.
std::string compressed(const std::string& body, Wrapper wrapper);

}  // namespace mervosk::testsupport
