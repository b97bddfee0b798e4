// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/HttpClient.h"
#include "submission/PendingRow.h"

namespace mervosk::submission {

/// The request of one formed row: the one place where a run sends an address and reads its answer, and where
/// what the answer tells goes on the row. One per run, used by every worker at once, so it keeps nothing of a
/// row between calls.
class RequestStep {
public:
    /// GET of the row's address, the body read to its end; throws when the request fails. When the row is to
    /// be checked, the body of the last response is scanned while it arrives and the verdict goes on the row;
    /// a fault of the scan never fails the request.
    void request(http::HttpClient& client, PendingRow& pending) const;
};

}  // namespace mervosk::submission
