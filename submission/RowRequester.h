// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <exception>
#include <memory>

#include "platform/http/HttpClient.h"
#include "submission/PendingRow.h"
#include "submission/RequestStep.h"
#include "submission/RunConnections.h"
#include "submission/RunProxies.h"
#include "submission/RunSetup.h"
#include "submission/RunTrust.h"

namespace mervosk::submission {

/// One worker's client, set up once for its run (limits, redirections, the run's certificates, its proxies and its
/// cancellation, so that abandoning the run ends the request under way, and the names the run has looked up), and
/// the request of each of its rows.
class RowRequester {
public:
    /// `step` must outlive the requester; `shared` is what the run's workers share (each part null: not shared).
    RowRequester(const RunSetup& setup, const RunTrust& trust, const RunProxies& proxies, const RequestStep& step,
                 const RunConnections& shared = {});

    /// Requests the row through the run's RequestStep, unless it failed before; every failure goes on the row.
    /// Never throws.
    void request(PendingRow& pending);

private:
    const RequestStep& m_step;
    http::HttpClient m_client;
    std::exception_ptr m_setupFailure;
};

}  // namespace mervosk::submission
