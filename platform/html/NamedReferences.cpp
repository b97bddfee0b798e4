// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/NamedReferences.h"

#include <algorithm>

namespace mervosk::html {

std::optional<std::string_view> namedReference(std::string_view name) {
    // Binary search, so kNamedReferences must stay sorted in the same byte order as
    // std::string_view's operator<.
    const auto found = std::lower_bound(kNamedReferences.begin(), kNamedReferences.end(), name,
                                        [](const NamedReference& one, std::string_view key) { return one.name < key; });
    // The search stops at the first name not less than the key, so a mere prefix such as "am"
    // stops at a longer name and is refused here.
    if (found == kNamedReferences.end() || found->name != name) {
        return std::nullopt;
    }
    return found->value;
}

}  // namespace mervosk::html
