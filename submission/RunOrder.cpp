// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunOrder.h"

#include "submission/ShuffleOrder.h"

namespace mervosk::submission {

TemplateOrder shuffledWalk(std::uint64_t seed) {
    return [seed](std::vector<ListedTemplate>& list) { return shuffledOrder(list.size(), seed); };
}

}  // namespace mervosk::submission
