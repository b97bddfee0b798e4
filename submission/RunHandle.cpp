// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunHandle.h"

#include "platform/http/Cancellation.h"

namespace mervosk::submission {

// The cancellation exists from construction on, so cancellation() never hands out null.
RunHandle::RunHandle() : m_cancellation(std::make_shared<http::Cancellation>()) {}

RunHandle::~RunHandle() = default;

void RunHandle::abandon() {
    // The release store pairs with the acquire load in isAbandoned.
    m_abandoned.store(true, std::memory_order_release);
    m_cancellation->cancel();
}

std::shared_ptr<const http::Cancellation> RunHandle::cancellation() const {
    return m_cancellation;
}

}  // namespace mervosk::submission
