// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RowRequester.h"

#include "submission/RowFailure.h"
#include "submission/RunClient.h"

namespace mervosk::submission {

// The proxies' failure takes precedence over the trust's. The client gets the run's cancellation
// and shared caches first; configuration is tried only without an earlier failure, and its
// exception is kept rather than thrown, so the requester is always built and each row it requests
// carries the failure instead.
RowRequester::RowRequester(const RunSetup& setup, const RunTrust& trust, const RunProxies& proxies,
                           const RequestStep& step, const RunConnections& shared)
    : m_step(step), m_setupFailure(proxies.failure ? proxies.failure : trust.failure) {
    m_client.setCancellation(setup.handle->cancellation());
    m_client.setHostCache(shared.hosts);
    m_client.setTlsSessions(shared.tlsSessions);
    m_client.shareIdleConnections(shared.idle);
    if (!m_setupFailure) {
        try {
            configureRunClient(m_client, setup.settings, trust.certificates, proxies.list);
        } catch (...) {
            m_setupFailure = std::current_exception();
        }
    }
}

void RowRequester::request(PendingRow& pending) {
    // Rows that already failed while being formed arrive without needsRequest and are left as they
    // were marked.
    if (!pending.needsRequest) {
        return;
    }
    if (m_setupFailure) {
        // Whatever it says, it is the run's setup that failed, not the template.
        failRow(pending.row, m_setupFailure);
        pending.row.cause = FailureCause::Setup;
        return;
    }
    // Any exception from the step ends up on this row alone, so one row's failure never stops the
    // worker.
    try {
        m_step.request(m_client, pending);
    } catch (const std::exception& e) {
        failRow(pending.row, e);
    } catch (...) {
        failRowUnknown(pending.row);
    }
}

}  // namespace mervosk::submission
