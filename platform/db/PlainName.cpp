// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/PlainName.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mervosk::db {

// Checks a name in one pass over its characters: only ASCII letters, digits and '_' pass, and an
// empty name or one starting with a digit throws, so "t_1" passes while "1t" and "a-b" do not.
void requirePlainName(std::string_view name) {
    const auto plain = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || !std::all_of(name.begin(), name.end(), plain)) {
        throw std::invalid_argument("not a plain table or column name: " + std::string(name));
    }
}

}  // namespace mervosk::db
