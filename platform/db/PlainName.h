// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

namespace mervosk::db {

/// Throws std::invalid_argument unless `name` is a plain table or column name: letters, digits and '_',
/// not starting with a digit. Readers put names into SQL text, so nothing else gets that far.
void requirePlainName(std::string_view name);

}  // namespace mervosk::db
