// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/http/answer/ResponseListener.h"

namespace mervosk::http {

/// Reads one response body by its framing and hands the body bytes to a listener as they come, without
/// keeping them. Chunk-size and trailer lines may end in LF or CR LF.
class BodyReader {
public:
    enum class Framing {
        None,        ///< no body at all (HEAD, 1xx, 204, 304)
        Length,      ///< exactly `length` bytes, or fewer when the connection ends first
        Chunked,     ///< chunks up to the last one and its trailer
        UntilClose,  ///< everything until the connection ends
    };

    BodyReader(Framing framing, std::uint64_t length);

    /// Takes further bytes and returns how many belong to the body. Throws HttpError for chunks that
    /// cannot be read.
    std::size_t feed(std::string_view bytes, ResponseListener& listener);
    /// The connection has ended. Throws HttpError when the chunks ended before the last one.
    void end();

    bool done() const { return m_state == State::Done; }
    Framing framing() const { return m_framing; }

private:
    enum class State { SizeLine, Data, DataEnd, DataLf, Trailer, Body, Done };

    std::size_t feedLine(std::string_view bytes, bool& ended);
    void takeSizeLine();

    Framing m_framing;
    State m_state;
    std::uint64_t m_remaining = 0;  // of the current chunk or of the Content-Length
    std::string m_line;             // a chunk-size or trailer line so far
    std::size_t m_trailerBytes = 0;
};

}  // namespace mervosk::http
