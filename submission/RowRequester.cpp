// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RowRequester.h"

#include "submission/RowFailure.h"
#include "submission/RunClient.h"

namespace mervosk::submission {

RowRequester::RowRequester(const RunCore& core) : m_core(core), m_setupFailure(core.clientFailure()) {
    const RunSetup& setup = core.setup();
    m_client.setCancellation(setup.handle->cancellation());
    if (!m_setupFailure) {
        try {
            configureRunClient(m_client, setup.settings, core.trust());
        } catch (...) {
            m_setupFailure = std::current_exception();
        }
    }
}

void RowRequester::request(PendingRow& pending) {
    if (!pending.needsRequest) {
        return;
    }
    try {
        if (m_setupFailure) {
            std::rethrow_exception(m_setupFailure);
        }
        m_core.requestStep().request(m_client, pending.row);
    } catch (const std::exception& e) {
        failRow(pending.row, e);
    } catch (...) {
        failRowUnknown(pending.row);
    }
}

}  // namespace mervosk::submission
