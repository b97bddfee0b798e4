// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/answer/BodyReader.h"

#include <algorithm>

#include "platform/http/HttpError.h"
#include "platform/http/answer/HeadReader.h"
#include "platform/http/answer/HeaderLineGuard.h"
#include "platform/text/HexDigit.h"

namespace mervosk::http {

// The starting state follows the framing: None and a Length of 0 start Done, so feed() takes
// nothing; Chunked waits for a size line; UntilClose reads body bytes with no count.
BodyReader::BodyReader(Framing framing, std::uint64_t length) : m_framing(framing), m_remaining(length) {
    switch (framing) {
        case Framing::None:
            m_state = State::Done;
            break;
        case Framing::Length:
            m_state = length == 0 ? State::Done : State::Body;
            break;
        case Framing::Chunked:
            m_state = State::SizeLine;
            break;
        case Framing::UntilClose:
            m_state = State::Body;
            break;
    }
}

// The loop runs until the bytes run out or the body is Done, and returns only what it used, so the
// caller keeps any bytes past the end of the body.
std::size_t BodyReader::feed(std::string_view bytes, ResponseListener& listener) {
    std::size_t used = 0;
    while (used < bytes.size() && m_state != State::Done) {
        const std::string_view rest = bytes.substr(used);
        switch (m_state) {
            case State::Body:
            case State::Data: {
                std::size_t piece = rest.size();
                if (m_framing != Framing::UntilClose) {
                    // Length and chunk data are capped by what is left: with 10 bytes remaining
                    // and 25 arriving, 10 go to the listener and 15 stay unused.
                    piece = static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, piece));
                    m_remaining -= piece;
                }
                listener.onBody(rest.substr(0, piece));
                used += piece;
                if (m_framing != Framing::UntilClose && m_remaining == 0) {
                    // A finished chunk must still be followed by its line end (DataEnd), while a
                    // finished Content-Length body is complete.
                    m_state = m_state == State::Data ? State::DataEnd : State::Done;
                }
                break;
            }
            case State::DataEnd:
            case State::DataLf: {
                // DataEnd accepts LF or CR, but DataLf accepts only LF, so "\r\r" after a chunk
                // fails.
                const char c = rest.front();
                ++used;
                if (c == '\n') {
                    m_state = State::SizeLine;
                } else if (c == '\r' && m_state == State::DataEnd) {
                    m_state = State::DataLf;
                } else {
                    throw HttpError(FailureKind::BadChunkedBody);
                }
                break;
            }
            case State::SizeLine:
            case State::Trailer: {
                bool ended = false;
                // feedLine may take a partial line; m_line keeps it across calls until its LF
                // arrives.
                used += feedLine(rest, ended);
                if (!ended) {
                    break;
                }
                if (m_state == State::SizeLine) {
                    takeSizeLine();
                } else if (m_line.empty()) {
                    m_state = State::Done;
                }
                m_line.clear();
                break;
            }
            case State::Done:
                break;
        }
    }
    return used;
}

// Collects one line up to its LF, within the line limit; the trailer as a whole within the head cap.
std::size_t BodyReader::feedLine(std::string_view bytes, bool& ended) {
    const std::size_t lf = bytes.find('\n');
    // The LF is counted as taken but is not stored in m_line.
    const std::size_t taken = lf == std::string_view::npos ? bytes.size() : lf + 1;
    ended = lf != std::string_view::npos;
    m_line.append(bytes.substr(0, ended ? lf : taken));
    if (m_state == State::Trailer) {
        m_trailerBytes += taken;
        if (m_trailerBytes > HeadReader::headLimit) {
            throw HttpError(FailureKind::HeadTooLarge);
        }
    }
    if (ended && !m_line.empty() && m_line.back() == '\r') {
        m_line.pop_back();
    }
    // An unfinished line may hold one byte more than the limit, since that byte may be the CR to
    // be dropped; with the limit of 16384, 16385 bytes pass until the LF, and then the line fails
    // unless that last byte was a CR.
    if (m_line.size() > HeaderLineGuard::maxLineLength + (ended ? 0 : 1)) {
        throw HttpError(m_state == State::Trailer ? FailureKind::HeaderLineTooLong : FailureKind::BadChunkSize);
    }
    return taken;
}

void BodyReader::takeSizeLine() {
    std::string_view line = m_line;
    // Blanks before the size are skipped.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    std::uint64_t size = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && text::hexValue(line[digits]) >= 0; ++digits) {
        // Another shift by 4 would push bits out of 64, so 16 significant hex digits is the most a
        // size can have; leading zeros do not count towards this.
        if (size > (UINT64_MAX >> 4)) {
            throw HttpError(FailureKind::BadChunkSize);
        }
        size = (size << 4) | static_cast<std::uint64_t>(text::hexValue(line[digits]));
    }
    // After the digits only blanks or an extension may follow.
    if (digits == 0 || (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t')) {
        throw HttpError(FailureKind::BadChunkSize);
    }
    // A chunk of size 0 is the last one, and the trailer follows it.
    if (size == 0) {
        m_state = State::Trailer;
    } else {
        m_remaining = size;
        m_state = State::Data;
    }
}

// For Length and UntilClose the end of the connection completes the body, so a Content-Length body
// cut short still ends as Done.
void BodyReader::end() {
    // The chunked body ends with the empty line after the last chunk; without it the end is not known.
    if (m_framing == Framing::Chunked && m_state != State::Done) {
        throw HttpError(FailureKind::ClosedInsideChunkedBody);
    }
    m_state = State::Done;
}

}  // namespace mervosk::http
