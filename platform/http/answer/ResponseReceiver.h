// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/http/answer/BodyReader.h"
#include "platform/http/answer/HeadReader.h"
#include "platform/http/answer/ResponseListener.h"

namespace mervosk::http {

/// Turns the bytes of one response, in pieces of any size, into a head and body pieces for a listener:
/// interim 100 responses are skipped (at most maxInterim of them), the head is read tolerantly within its
/// limits, and the end of the connection is judged as the outcome rule wants. Knows nothing of sockets.
class ResponseReceiver {
public:
    static constexpr int maxInterim = 100;

    /// `noBody` for the answer to HEAD.
    ResponseReceiver(bool noBody, ResponseListener& listener);

    /// Takes the next bytes from the connection. Throws HttpError for a response that cannot be read.
    /// Bytes after the end of the response are not taken (see extraBytes()).
    void feed(std::string_view bytes);
    /// The connection has ended. Throws HttpError("connection closed before headers") when the head is
    /// incomplete and for a chunked body cut short; a body by Content-Length cut short counts as complete.
    void feedEnd();

    /// The final head has been parsed and given to the listener.
    bool headDone() const { return m_headDone; }
    /// The response is complete; nothing more should be read for it.
    bool done() const { return m_done; }
    /// The body runs until the connection ends (no usable Content-Length, not chunked).
    bool bodyUntilClose() const { return m_body && m_body->framing() == BodyReader::Framing::UntilClose; }
    /// The final head; valid once headDone().
    const ResponseHead& head() const { return m_head.head(); }
    /// Bytes of the body on the wire so far, chunk framing and trailer included.
    std::uint64_t bodyBytes() const { return m_bodyBytes; }
    /// Bytes came after the end of the response: they belong to no request.
    bool extraBytes() const { return m_extraBytes; }

private:
    void startBody();

    bool m_noBody;
    ResponseListener& m_listener;
    HeadReader m_head;
    std::optional<BodyReader> m_body;
    int m_interim = 0;
    std::uint64_t m_bodyBytes = 0;
    bool m_headDone = false;
    bool m_done = false;
    bool m_extraBytes = false;
};

}  // namespace mervosk::http
