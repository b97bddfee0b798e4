// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mervosk::tools {

/// "第 L 行第 C 列" for the byte at `offset` of the UTF-8 `content`: lines end with LF, columns count
/// characters, both from 1. An offset at or past the end names the place just after the last character.
std::string positionText(std::string_view content, std::size_t offset);

}  // namespace mervosk::tools
