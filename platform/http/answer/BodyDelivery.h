// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>

#include "platform/http/BodyCallbacks.h"
#include "platform/http/Failure.h"
#include "platform/http/answer/ResponseListener.h"

namespace mervosk::http {

/// Judges the final head and routes the head and body: to the caller's sinks when the response is a success,
/// otherwise nowhere. Counts body bytes and tells the progress callback after every read.
class BodyDelivery : public ResponseListener {
public:
    /// `sink`, `progress` and `headSink` may be null (the body is then thrown away, or no progress or head
    /// is told).
    BodyDelivery(const BodySink* sink, const WorkProgress* progress, const HeadSink* headSink = nullptr,
                 std::string address = {});

    void onHead(const ResponseHead& head) override;
    void onBody(std::string_view piece) override;

    /// After each read from the connection: one progress notification once the head is in (the body bytes
    /// that came with it, possibly none), then one whenever the count has grown.
    void afterRead();

    /// The caller takes the body; otherwise it is thrown away.
    bool keepsBody() const { return m_sink != nullptr; }

    /// Why the request fails, once the head is in; nothing for a success.
    const std::optional<Failure>& failure() const { return m_failure; }

private:
    const BodySink* m_sink;
    const WorkProgress* m_progress;
    const HeadSink* m_headSink;
    std::string m_address;  // told to the head sink
    bool m_headSeen = false;
    std::optional<Failure> m_failure;
    std::int64_t m_count = 0;
    std::int64_t m_notified = -1;
};

}  // namespace mervosk::http
