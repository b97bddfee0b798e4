// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/HeaderLineGuard.h"

#include "platform/http/HttpClient.h"

namespace mervosk::http {

std::size_t HeaderLineGuard::scan(std::string_view bytes) {
    std::size_t taken = 0;
    while (taken < bytes.size() && !m_headEnded) {
        const char c = bytes[taken++];
        if (c == '\n') {
            const std::size_t length = m_lastWasCr ? m_lineLength - 1 : m_lineLength;
            if (m_lines == 0) {
                m_statusLineLength = length;
            } else if (length == 0) {
                m_headEnded = true;
            }
            ++m_lines;
            m_lineLength = 0;
            m_lastWasCr = false;
            continue;
        }
        ++m_lineLength;
        m_lastWasCr = c == '\r';
        // One byte more than the limit may still be the CR of the line end.
        if (m_lineLength > maxLineLength + 1 || (m_lineLength == maxLineLength + 1 && !m_lastWasCr)) {
            throw HttpError("header line too long");
        }
    }
    return taken;
}

}  // namespace mervosk::http
