// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/Cancellation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mervosk::http {

Cancellation::Cancellation() noexcept {
    // A pipe rather than an eventfd: it exists wherever poll() does.
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_readEnd = ends[0];
        m_writeEnd = ends[1];
    }
}

Cancellation::~Cancellation() {
    if (m_readEnd >= 0) {
        ::close(m_readEnd);
        ::close(m_writeEnd);
    }
}

void Cancellation::cancel() noexcept {
    if (m_cancelled.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    if (m_writeEnd >= 0) {
        // One byte, never read: the read end stays readable for every later poll().
        const char byte = 1;
        while (::write(m_writeEnd, &byte, 1) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace mervosk::http
