// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/ResponseReceiver.h"

#include <boost/beast/http/error.hpp>

#include "platform/http/HttpClient.h"

namespace mervosk::http {
namespace {

namespace beasthttp = boost::beast::http;

// The three status-line errors share one message, the head limit has its own, and any other error
// carries Beast's text.
[[noreturn]] void throwParseError(const boost::beast::error_code& ec) {
    if (ec == beasthttp::error::bad_version || ec == beasthttp::error::bad_status ||
        ec == beasthttp::error::bad_reason) {
        throw HttpError("bad status line");
    }
    if (ec == beasthttp::error::header_limit) {
        throw HttpError("headers too large");
    }
    throw HttpError("bad response: " + ec.message());
}

// "HTTP/1.1 200" with nothing after the code: the parser insists on the space before the reason.
bool lacksReasonSpace(std::string_view line) {
    // Only the exact 12-byte shape "HTTP/d.d ddd" qualifies, the line's end not counted; "HTTP/1.1
    // 200 OK" is longer and is left alone.
    if (line.size() != 12 || line.substr(0, 5) != "HTTP/" || line[6] != '.' || line[8] != ' ') {
        return false;
    }
    for (const std::size_t i : {5u, 7u, 9u, 10u, 11u}) {
        if (line[i] < '0' || line[i] > '9') {
            return false;
        }
    }
    return true;
}

// The largest piece of pending bytes kept while a chunk header is incomplete.
constexpr std::size_t maxPendingBody = 64 * 1024;

}  // namespace

ResponseReceiver::ResponseReceiver(bool noBody, ResponseListener& listener) : m_noBody(noBody), m_listener(listener) {
    startMessage();
}

// Each message gets a fresh parser and guard: after an interim 100 the bytes already pending are
// scanned again from their start as a new status line.
void ResponseReceiver::startMessage() {
    m_parser.emplace(m_noBody, m_listener);
    m_guard.reset();
    m_scanned = 0;
    m_statusLineChecked = false;
}

// Once done, later bytes are dropped; after the head they skip m_pending and go straight to the
// body parser.
void ResponseReceiver::feed(std::string_view bytes) {
    if (m_done || bytes.empty()) {
        return;
    }
    if (m_headDone) {
        parseBody(bytes);
        return;
    }
    m_pending.append(bytes);
    parseHead();
}

void ResponseReceiver::parseHead() {
    while (!m_headDone) {
        // The guard sees each pending byte once, from m_scanned on, checking line lengths before
        // the parser gets them.
        m_scanned += m_guard.scan(std::string_view(m_pending).substr(m_scanned));
        if (!m_statusLineChecked) {
            if (!m_guard.statusLineEnded()) {
                return;
            }
            // Parsing waits for the whole status line so the missing space can be added before
            // Beast refuses it; it goes at offset 12, before the line's end, and m_scanned grows
            // by one because the guard has already seen the bytes after it.
            if (lacksReasonSpace(std::string_view(m_pending).substr(0, m_guard.statusLineLength()))) {
                m_pending.insert(12, 1, ' ');
                ++m_scanned;
            }
            m_statusLineChecked = true;
        }
        boost::beast::error_code ec;
        // Not yet eager, put stops at the end of the head, so body bytes stay in m_pending; used
        // bytes leave m_pending and m_scanned shifts to match.
        const std::size_t used = m_parser->put(boost::asio::buffer(m_pending), ec);
        m_pending.erase(0, used);
        m_scanned -= used;
        if (ec == beasthttp::error::need_more) {
            return;
        }
        if (ec) {
            throwParseError(ec);
        }
        // Progress without a whole head loops again; no progress means more bytes are needed.
        if (!m_parser->is_header_done()) {
            if (used == 0) {
                return;
            }
            continue;
        }
        // A 100 head is dropped and what follows is parsed as a new message, so the listener only
        // sees the final head.
        if (m_parser->head().status == 100) {
            startMessage();
            continue;
        }
        m_headDone = true;
        m_listener.onHead(m_parser->head());
        // Eager from here on, so one put also parses body bytes.
        m_parser->eager(true);
    }
    // A response without a body, such as the answer to HEAD, is already complete here.
    if (m_parser->is_done()) {
        m_done = true;
        return;
    }
    // The body bytes that came with the head are moved out, leaving m_pending empty, because
    // parseBody reads a non-empty m_pending as an unfinished chunk header.
    std::string rest;
    rest.swap(m_pending);
    parseBody(rest);
}

void ResponseReceiver::parseBody(std::string_view bytes) {
    // The waiting bytes are joined in front of the new ones and parsed with m_pending empty again,
    // so the recursion goes one level deep.
    if (!m_pending.empty()) {
        // Only an unfinished chunk header waits here; it is small.
        m_pending.append(bytes);
        std::string joined;
        joined.swap(m_pending);
        parseBody(joined);
        return;
    }
    // Bytes after the end of the message are dropped.
    while (!bytes.empty() && !m_parser->is_done()) {
        boost::beast::error_code ec;
        const std::size_t used = m_parser->put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
        bytes.remove_prefix(used);
        // Beast stops before a chunk header split across reads; the rest waits in m_pending, at
        // most 64 KiB, for the next feed.
        if (ec == beasthttp::error::need_more) {
            if (bytes.size() > maxPendingBody) {
                throw HttpError("bad response: chunk header too long");
            }
            m_pending.assign(bytes);
            return;
        }
        if (ec) {
            throwParseError(ec);
        }
    }
    m_done = m_parser->is_done();
}

// Ending before the head or inside a chunked body throws; any other end completes the response.
void ResponseReceiver::feedEnd() {
    if (m_done) {
        return;
    }
    if (!m_headDone) {
        throw HttpError("connection closed before headers");
    }
    if (m_parser->chunked()) {
        throw HttpError("connection closed inside chunked body");
    }
    // Until close, or short of its Content-Length: either way the body counts as whole.
    m_done = true;
}

}  // namespace mervosk::http
