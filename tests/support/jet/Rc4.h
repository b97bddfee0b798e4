// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <span>

namespace mervosk::testsupport::jet {

/// XORs `data` with the RC4 key stream of `key`; applying it twice gives the data back.
void applyRc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

}  // namespace mervosk::testsupport::jet
