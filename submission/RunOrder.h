// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

#include "submission/ListedTemplate.h"

namespace mervosk::submission {

/// Every template once, in the random order that `seed` gives (the same on every platform).
TemplateOrder shuffledWalk(std::uint64_t seed);

}  // namespace mervosk::submission
