// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunTexts.h"

namespace mervosk::submission {

std::string progressText(std::int64_t total, std::int32_t sequence) {
    return "共条" + std::to_string(total) + "记录，当前第" + std::to_string(sequence) + "条";
}

}  // namespace mervosk::submission
