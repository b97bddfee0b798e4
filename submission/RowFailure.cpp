// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RowFailure.h"

namespace mervosk::submission {

void failRow(ResultRow& row, const std::exception& e) {
    row.status = kStatusFailure;
    row.reason = e.what();
}

void failRowUnknown(ResultRow& row) {
    row.status = kStatusFailure;
    row.reason = "未知错误";
}

}  // namespace mervosk::submission
