// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http/HeaderLineGuard.h"
#include "platform/http/ResponseListener.h"
#include "platform/http/ResponseParser.h"

namespace mervosk::http {

/// Turns the bytes of one response, in pieces of any size, into a head and body pieces for a listener:
/// interim 100 responses are skipped, every head line is checked for length, and the end of the connection
/// is judged as the outcome rule wants. Knows nothing of sockets.
class ResponseReceiver {
public:
    /// `noBody` for the answer to HEAD.
    ResponseReceiver(bool noBody, ResponseListener& listener);

    /// Takes the next bytes from the connection. Throws HttpError for a response that cannot be read.
    void feed(std::string_view bytes);
    /// The connection has ended. Throws HttpError("connection closed before headers") when the head is
    /// incomplete and for a chunked body cut short; a body by Content-Length cut short counts as complete.
    void feedEnd();

    /// The final head has been parsed and given to the listener.
    bool headDone() const { return m_headDone; }
    /// The response is complete; nothing more should be read for it.
    bool done() const { return m_done; }
    /// The body runs until the connection ends (no Content-Length, not chunked).
    bool bodyUntilClose() const { return m_headDone && m_parser->need_eof(); }
    /// The final head; valid once headDone().
    const ResponseHead& head() const { return m_parser->head(); }

private:
    void parseHead();
    void parseBody(std::string_view bytes);
    void startMessage();

    bool m_noBody;
    ResponseListener& m_listener;
    std::optional<ResponseParser> m_parser;
    HeaderLineGuard m_guard;
    std::string m_pending;      // bytes given but not yet taken by the parser
    std::size_t m_scanned = 0;  // how much of m_pending the guard has seen
    bool m_statusLineChecked = false;
    bool m_headDone = false;
    bool m_done = false;
};

}  // namespace mervosk::http
