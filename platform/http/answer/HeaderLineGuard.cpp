// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/answer/HeaderLineGuard.h"

#include <cstring>

#include "platform/http/HttpError.h"

namespace mervosk::http {

std::size_t HeaderLineGuard::scan(std::string_view bytes) {
    std::size_t taken = 0;
    while (taken < bytes.size() && !m_headEnded) {
        // Whole runs up to the next line end at a time: heads are read on every request.
        const char* start = bytes.data() + taken;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', bytes.size() - taken));
        const std::size_t run = lf ? static_cast<std::size_t>(lf - start) : bytes.size() - taken;
        if (run > 0) {
            m_lineLength += run;
            m_lastWasCr = start[run - 1] == '\r';
            // One byte more than the limit may still be the CR of the line end.
            if (m_lineLength > maxLineLength + 1 || (m_lineLength == maxLineLength + 1 && !m_lastWasCr)) {
                throw HttpError(FailureKind::HeaderLineTooLong);
            }
        }
        taken += run;
        if (!lf) {
            break;
        }
        ++taken;
        const std::size_t length = m_lastWasCr ? m_lineLength - 1 : m_lineLength;
        if (m_lines == 0) {
            m_statusLineLength = length;
        } else if (length == 0) {
            m_headEnded = true;
        }
        ++m_lines;
        m_lineLength = 0;
        m_lastWasCr = false;
    }
    return taken;
}

}  // namespace mervosk::http
