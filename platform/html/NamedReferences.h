// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace mervosk::html {

/// One of HTML's named character references: its name after the '&' (with the ';' when written with one)
/// and the UTF-8 it stands for.
struct NamedReference {
    std::string_view name;
    std::string_view value;
};

/// Every named reference HTML knows, sorted by name (generated at build time).
extern const std::array<NamedReference, 2231> kNamedReferences;

/// What the reference of that name stands for ("amp;" gives "&", "amp" too, "period" nothing).
std::optional<std::string_view> namedReference(std::string_view name);

}  // namespace mervosk::html
