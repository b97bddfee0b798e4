// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/HtmlScanner.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/html/CharsetLabel.h"
#include "platform/html/EncodingSniff.h"
#include "platform/html/HtmlListener.h"
#include "platform/html/PageDecoder.h"
#include "platform/html/PushParser.h"

namespace mervosk::html {
namespace {

// A usable iconv name for a label, or empty.
std::string encodingOfLabel(std::string_view label) {
    std::string name = iconvNameOfLabel(label);
    if (name.empty() || name == "UTF-8") {
        return name;
    }
    try {
        PageDecoder probe(name);  // the iconv of this system may lack it
    } catch (const std::runtime_error&) {
        return {};
    }
    return name;
}

}  // namespace

HtmlScanner::HtmlScanner(HtmlListener& listener, std::string_view contentType, Kind kind, const ScanLimits& limits)
    : m_listener(listener),
      m_kind(kind),
      m_limits(limits),
      m_headerEncoding(encodingOfLabel(charsetOfContentType(contentType))) {}

HtmlScanner::~HtmlScanner() = default;

void HtmlScanner::feed(std::string_view bytes) {
    if (m_stopped) {
        return;
    }
    if (m_decoder) {
        pass(bytes);
        return;
    }
    // The byte-order mark needs 3 bytes; a declaration may stand anywhere in the first 1024.
    const bool needsDeclaration = m_headerEncoding.empty() && m_kind == Kind::Html;
    const std::size_t wanted = needsDeclaration ? kSniffBytes : 3;
    const std::size_t taken = std::min(bytes.size(), wanted > m_prefix.size() ? wanted - m_prefix.size() : 0);
    m_prefix.append(bytes.substr(0, taken));
    if (m_prefix.size() < wanted) {
        return;
    }
    start();
    pass(bytes.substr(taken));
}

void HtmlScanner::finish() {
    if (m_stopped) {
        return;
    }
    if (!m_decoder) {
        start();
    }
    m_stopped = true;
    m_decoded.clear();
    m_decoder->finish(m_decoded);
    if (m_kind == Kind::PlainText) {
        m_listener.onText(m_decoded);
        return;
    }
    m_parser->feed(m_decoded);
    m_parser->finish();
}

void HtmlScanner::start() {
    std::string_view prefix = m_prefix;
    if (const std::optional<ByteOrderMark> mark = byteOrderMarkOf(prefix)) {
        m_encoding = mark->encoding;
        prefix.remove_prefix(mark->length);
    } else if (!m_headerEncoding.empty()) {
        m_encoding = m_headerEncoding;
    } else if (m_kind == Kind::Html) {
        m_encoding = encodingOfLabel(declaredCharset(prefix));
        // A page that says UTF-16 in ASCII is not UTF-16.
        if (m_encoding.starts_with("UTF-16")) {
            m_encoding = "UTF-8";
        }
    }
    if (m_encoding.empty()) {
        m_encoding = "UTF-8";
    }
    m_decoder = std::make_unique<PageDecoder>(m_encoding);
    if (m_kind == Kind::Html) {
        m_parser = std::make_unique<PushParser>(m_listener, m_limits);
    }
    const std::string held = std::string(prefix);
    m_prefix.clear();
    m_prefix.shrink_to_fit();
    pass(held);
}

void HtmlScanner::pass(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    m_decoded.clear();
    m_decoder->decode(bytes, m_decoded);
    try {
        if (m_kind == Kind::PlainText) {
            m_listener.onText(m_decoded);
        } else {
            m_parser->feed(m_decoded);
        }
    } catch (...) {
        m_stopped = true;
        throw;
    }
}

}  // namespace mervosk::html
