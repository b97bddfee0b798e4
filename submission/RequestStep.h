// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/HttpClient.h"
#include "submission/ResultRow.h"

namespace mervosk::submission {

/// The request of one formed row: the one place where a run sends an address and reads its answer, and where
/// what the answer tells goes on the row. One per run, used by every worker at once, so it keeps nothing of a
/// row between calls.
class RequestStep {
public:
    /// GET of `row.url`, the body read to its end and thrown away; throws when the request fails.
    void request(http::HttpClient& client, ResultRow& row) const;
};

}  // namespace mervosk::submission
