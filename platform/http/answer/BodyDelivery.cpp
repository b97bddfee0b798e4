// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/answer/BodyDelivery.h"

#include <utility>

#include "platform/http/Outcome.h"

namespace mervosk::http {

// A callback is kept only when given and non-empty, so later code need only test the pointer.
BodyDelivery::BodyDelivery(const BodySink* sink, const WorkProgress* progress, const HeadSink* headSink,
                           std::string address)
    : m_sink(sink && *sink ? sink : nullptr),
      m_progress(progress && *progress ? progress : nullptr),
      m_headSink(headSink && *headSink ? headSink : nullptr),
      m_address(std::move(address)) {}

// The head sink hears only a successful head, as a copy carrying the request's address.
void BodyDelivery::onHead(const ResponseHead& head) {
    m_headSeen = true;
    m_failure = failureOf(head);
    if (!m_failure && m_headSink) {
        ResponseHead told = head;
        told.address = m_address;
        (*m_headSink)(told);
    }
}

// A failed response's body is neither counted nor passed on; a success is counted even with no
// sink.
void BodyDelivery::onBody(std::string_view piece) {
    if (m_failure) {
        return;
    }
    m_count += static_cast<std::int64_t>(piece.size());
    if (m_sink) {
        (*m_sink)(piece);
    }
}

// m_notified starts at -1, so the first read after the head notifies even with zero bytes; later
// reads notify only when the count changed.
void BodyDelivery::afterRead() {
    if (!m_progress || !m_headSeen || m_failure || m_count == m_notified) {
        return;
    }
    m_notified = m_count;
    (*m_progress)(m_count);
}

}  // namespace mervosk::http
