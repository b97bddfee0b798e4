// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/answer/ResponseReceiver.h"

#include "platform/http/HttpError.h"

namespace mervosk::http {

ResponseReceiver::ResponseReceiver(bool noBody, ResponseListener& listener) : m_noBody(noBody), m_listener(listener) {}

// Head bytes are taken first and body bytes after them; once the response is done, any bytes left
// are only noted in m_extraBytes and not taken.
void ResponseReceiver::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_done) {
            m_extraBytes = true;
            return;
        }
        if (!m_headDone) {
            bytes.remove_prefix(m_head.feed(bytes));
            if (!m_head.done()) {
                return;
            }
            // A 100 response is counted and dropped: the head reader restarts and the loop goes on
            // with the bytes after it; the 101st such head throws.
            if (m_head.head().status == 100) {
                if (++m_interim > maxInterim) {
                    throw HttpError(FailureKind::TooManyInterim);
                }
                m_head.next();
                continue;
            }
            m_headDone = true;
            m_listener.onHead(m_head.head());
            startBody();
            // With Framing None or a length of 0 the response is complete right after its head.
            m_done = m_body->done();
            continue;
        }
        const std::size_t used = m_body->feed(bytes, m_listener);
        m_bodyBytes += used;
        bytes.remove_prefix(used);
        m_done = m_body->done();
    }
}

void ResponseReceiver::startBody() {
    const ResponseHead& head = m_head.head();
    const int status = head.status;
    // The order decides: no body first, then chunks over any Content-Length, then conflicting
    // lengths, then a known length, and otherwise until close.
    if (m_noBody || (status >= 100 && status < 200) || status == 204 || status == 304) {
        m_body.emplace(BodyReader::Framing::None, 0);
    } else if (head.chunked) {
        // With chunks, a Content-Length beside them does not count.
        m_body.emplace(BodyReader::Framing::Chunked, 0);
    } else if (head.conflictingLengths) {
        // The reader is set before throwing, so bodyUntilClose() reports true for this response.
        m_body.emplace(BodyReader::Framing::UntilClose, 0);
        throw HttpError(FailureKind::ConflictingLength);
    } else if (head.bodyLength) {
        m_body.emplace(BodyReader::Framing::Length, *head.bodyLength);
    } else {
        m_body.emplace(BodyReader::Framing::UntilClose, 0);
    }
}

// A completed response ignores the end; a missing head fails, and BodyReader::end() throws only
// for unfinished chunks.
void ResponseReceiver::feedEnd() {
    if (m_done) {
        return;
    }
    if (!m_headDone) {
        throw HttpError(FailureKind::ClosedBeforeHead);
    }
    // Until close, or short of its Content-Length: either way the body counts as whole.
    m_body->end();
    m_done = true;
}

}  // namespace mervosk::http
