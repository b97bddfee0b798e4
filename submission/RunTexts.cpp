// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunTexts.h"

namespace mervosk::submission {

std::string progressText(std::int64_t total, std::int32_t sequence) {
    // Said after every row: one allocation instead of one per piece.
    std::string text;
    text.reserve(64);
    text.append("共条")
        .append(std::to_string(total))
        .append("记录，当前第")
        .append(std::to_string(sequence))
        .append("条");
    return text;
}

}  // namespace mervosk::submission
