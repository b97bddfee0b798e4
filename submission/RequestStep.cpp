// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RequestStep.h"

namespace mervosk::submission {

void RequestStep::request(http::HttpClient& client, ResultRow& row) const {
    client.get(row.url);
}

}  // namespace mervosk::submission
