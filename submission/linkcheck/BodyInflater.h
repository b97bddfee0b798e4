// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mervosk::submission {

/// Undoes the gzip or deflate coding of a body as its pieces arrive, with zlib, handing the decoded bytes on
/// in blocks of at most 64 KB: a body's size never sets the memory. A deflate body may come with or without
/// the zlib wrapper, as browsers take it; a gzip body may hold several members. Copy disabled.
class BodyInflater {
public:
    enum class Coding { Gzip, Deflate };
    enum class State {
        Reading,   ///< takes more input
        Ended,     ///< the compressed data has ended; what follows is ignored
        Corrupt,   ///< the data is not of the coding
        TooLarge,  ///< the decoded bytes reached the limit; nothing more is decoded
    };
    using Sink = std::function<void(std::string_view decoded)>;

    /// The coding a Content-Encoding value names ("gzip", "x-gzip", "deflate", any case, blanks around);
    /// nothing for another or several.
    static std::optional<Coding> codingOf(std::string_view contentEncoding);

    /// `limit`: the decoded bytes handed on at most; past it the state becomes TooLarge.
    BodyInflater(Coding coding, std::uint64_t limit, Sink sink);
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    /// The next compressed piece. Throws what the sink throws, and std::bad_alloc.
    void feed(std::string_view piece);
    State state() const { return m_state; }
    /// "gzip" or "deflate", for messages.
    std::string_view codingName() const { return m_coding == Coding::Gzip ? "gzip" : "deflate"; }
    /// Whether the body ended before its compressed data did.
    bool cutShort() const { return m_state == State::Reading && m_started; }

private:
    void start();
    void inflatePiece(std::string_view piece);

    struct Stream;
    Coding m_coding;
    std::uint64_t m_limit;
    std::uint64_t m_decoded = 0;
    Sink m_sink;
    std::unique_ptr<Stream> m_stream;
    std::string m_head;  // the first bytes of a deflate body, until they show whether a zlib wrapper is there
    bool m_started = false;
    bool m_memberEnded = false;  // a gzip member has ended; another may follow
    State m_state = State::Reading;
};

}  // namespace mervosk::submission
