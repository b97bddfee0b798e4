// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/BodyInflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"

namespace mervosk::submission {
namespace {

// Size of the output block that each inflate call fills. Each sink call therefore gets at most
// this many bytes, and the memory used stays the same whatever the body's size.
constexpr std::size_t kBlock = 64 * 1024;

// Whether two bytes are a zlib header (RFC 1950): deflate, a window zlib takes, the check bits right.
bool isZlibHeader(unsigned char first, unsigned char second) {
    // The low four bits must name deflate (8), and the high four bits must give a window of at
    // most 32 KB (7 or less). Read as a big-endian 16-bit number, the two bytes must be a multiple
    // of 31. For example, 0x78 0x9C gives 30876, which is 31 × 996, so it counts as a header.
    return (first & 0x0F) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

}  // namespace

// Keeps the zlib state and the output block behind a pointer. `open` is set only after
// inflateInit2 succeeds, so inflateEnd runs only on a stream that was set up.
struct BodyInflater::Stream {
    z_stream z{};
    std::array<unsigned char, kBlock> out{};
    bool open = false;

    ~Stream() {
        if (open) {
            inflateEnd(&z);
        }
    }
};

// Drops spaces and tabs around the value and lower-cases it, then needs an exact match. A list
// such as "gzip, br" matches none of the names and gives nothing.
std::optional<BodyInflater::Coding> BodyInflater::codingOf(std::string_view contentEncoding) {
    const std::string coding = text::asciiLower(text::trimBlanks(contentEncoding, text::kSpaceTab));
    if (coding == "gzip" || coding == "x-gzip") {
        return Coding::Gzip;
    }
    if (coding == "deflate") {
        return Coding::Deflate;
    }
    return std::nullopt;
}

BodyInflater::BodyInflater(Coding coding, std::uint64_t limit, Sink sink)
    : m_coding(coding), m_limit(limit), m_sink(std::move(sink)), m_stream(std::make_unique<Stream>()) {}

BodyInflater::~BodyInflater() = default;

void BodyInflater::start() {
    // 15 + 16 makes zlib expect a gzip header. For deflate, 15 expects the zlib wrapper and -15
    // reads raw deflate. This choice reads m_head[0] and m_head[1], so feed() calls start() only
    // once two bytes are held.
    int windowBits = 15 + 16;  // gzip
    if (m_coding == Coding::Deflate) {
        const auto first = static_cast<unsigned char>(m_head[0]);
        const auto second = static_cast<unsigned char>(m_head[1]);
        windowBits = isZlibHeader(first, second) ? 15 : -15;
    }
    const int status = inflateInit2(&m_stream->z, windowBits);
    // A memory failure becomes std::bad_alloc. Any other failure marks the body Corrupt and leaves
    // m_started false, so cutShort() reports false.
    if (status == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    if (status != Z_OK) {
        m_state = State::Corrupt;
        return;
    }
    m_stream->open = true;
    m_started = true;
}

void BodyInflater::feed(std::string_view piece) {
    if (m_state != State::Reading || piece.empty()) {
        return;
    }
    if (!m_started) {
        // A deflate body's first pieces gather in m_head until two bytes are there. A one-byte
        // first piece is held, and the next piece completes the check.
        if (m_coding == Coding::Deflate) {
            // Its first two bytes tell whether a zlib wrapper is there.
            m_head.append(piece);
            if (m_head.size() < 2) {
                return;
            }
            start();
            // The held bytes are moved out and m_head is cleared before inflating. Everything
            // gathered so far, not just the last piece, then goes through zlib once.
            const std::string held = std::move(m_head);
            m_head.clear();
            if (m_state == State::Reading) {
                inflatePiece(held);
            }
            return;
        }
        start();
        if (m_state != State::Reading) {
            return;
        }
    }
    inflatePiece(piece);
}

void BodyInflater::inflatePiece(std::string_view piece) {
    z_stream& z = m_stream->z;
    // After a gzip member ends, the next input is taken as a new member only if it starts with
    // 0x1F, the first gzip magic byte; anything else ends the body. inflateReset keeps the window
    // bits, so a gzip header is expected again.
    if (m_memberEnded && !piece.empty()) {
        // Another gzip member may follow; anything else after the data is ignored, as browsers do.
        m_memberEnded = false;
        if (static_cast<unsigned char>(piece.front()) != 0x1F) {
            m_state = State::Ended;
            return;
        }
        inflateReset(&z);
    }
    // zlib's input pointer is not const, but inflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    while (m_state == State::Reading) {
        z.next_out = m_stream->out.data();
        z.avail_out = static_cast<uInt>(m_stream->out.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_MEM_ERROR) {
            throw std::bad_alloc();
        }
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR) {
            m_state = State::Corrupt;
            return;
        }
        // The output is cut at the limit. With a limit of 100000, 90000 already decoded and a full
        // 65536-byte block, only 10000 bytes go to the sink and the state becomes TooLarge.
        std::size_t produced = m_stream->out.size() - z.avail_out;
        if (m_decoded + produced > m_limit) {
            produced = static_cast<std::size_t>(m_limit - m_decoded);
            m_state = State::TooLarge;
        }
        m_decoded += produced;
        if (produced > 0) {
            m_sink(std::string_view(reinterpret_cast<const char*>(m_stream->out.data()), produced));
        }
        if (m_state != State::Reading) {
            return;
        }
        // A deflate body ends at its stream end. A gzip body may go on with another member in the
        // input left over, which is handled by recursing on that rest.
        if (status == Z_STREAM_END) {
            if (m_coding != Coding::Gzip) {
                m_state = State::Ended;
                return;
            }
            m_memberEnded = true;
            if (z.avail_in > 0) {
                const std::string_view rest(reinterpret_cast<const char*>(z.next_in), z.avail_in);
                inflatePiece(rest);
            }
            return;
        }
        // A full block may leave more output inside zlib; otherwise it wants more input.
        if (z.avail_out != 0 && z.avail_in == 0) {
            return;
        }
        // Z_BUF_ERROR means zlib can make no progress with what it has. The loop returns and waits
        // for the next piece.
        if (status == Z_BUF_ERROR) {
            return;
        }
    }
}

}  // namespace mervosk::submission
