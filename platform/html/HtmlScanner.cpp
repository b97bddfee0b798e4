// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/HtmlScanner.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/html/CharsetLabel.h"
#include "platform/html/EncodingSniff.h"
#include "platform/html/HeldEvents.h"
#include "platform/html/HtmlListener.h"
#include "platform/html/PageDecoder.h"
#include "platform/html/PushParser.h"

namespace mervosk::html {
namespace {

// How far into a page a declaration may still change its encoding: the bytes kept to read it again.
constexpr std::size_t kChangeBytes = 64 * 1024;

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

// A page that says UTF-16 in ASCII is not UTF-16.
std::string declaredEncoding(std::string_view label) {
    std::string name = encodingOfLabel(label);
    return name.starts_with("UTF-16") ? "UTF-8" : name;
}

}  // namespace

// Hands on what the parser tells: to the listener, or held while the encoding may change; a declaration
// that the parser meets then goes to the scanner as well.
class HtmlScanner::Relay : public HtmlListener {
public:
    explicit Relay(HtmlScanner& scanner) : m_scanner(scanner) {}

    void onLink(std::string_view href, std::string_view rel) override { target().onLink(href, rel); }
    void onMeta(std::string_view name, std::string_view content) override { target().onMeta(name, content); }
    void onCharsetDeclaration(std::string_view label) override {
        target().onCharsetDeclaration(label);
        if (m_scanner.m_tentative) {
            m_scanner.declared(label);
        }
    }
    void onText(std::string_view text) override { target().onText(text); }
    void onTextBreak() override { target().onTextBreak(); }
    void onBase(std::string_view href) override { target().onBase(href); }
    void onHeadLink(std::string_view href, std::string_view rel) override { target().onHeadLink(href, rel); }

private:
    HtmlListener& target() { return m_scanner.m_tentative ? *m_scanner.m_held : m_scanner.m_listener; }

    HtmlScanner& m_scanner;
};

HtmlScanner::HtmlScanner(HtmlListener& listener, std::string_view contentType, Kind kind, const ScanLimits& limits)
    : m_listener(listener),
      m_relay(std::make_unique<Relay>(*this)),
      m_held(std::make_unique<HeldEvents>()),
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
    for (;;) {
        m_decoded.clear();
        m_decoder->finish(m_decoded);
        if (m_kind == Kind::PlainText) {
            m_listener.onText(m_decoded);
            return;
        }
        try {
            m_parser->feed(m_decoded);
            m_parser->finish();
            break;
        } catch (const EncodingChanged&) {
            restart();  // and the end once more, in the new encoding
        }
    }
    if (m_tentative) {
        settle();
    }
}

void HtmlScanner::start() {
    std::string_view prefix = m_prefix;
    if (const std::optional<ByteOrderMark> mark = byteOrderMarkOf(prefix)) {
        m_encoding = mark->encoding;
        prefix.remove_prefix(mark->length);
    } else if (!m_headerEncoding.empty()) {
        m_encoding = m_headerEncoding;
    } else if (m_kind == Kind::Html) {
        m_encoding = declaredEncoding(declaredCharset(prefix));
        m_tentative = true;
    }
    if (m_encoding.empty()) {
        m_encoding = "UTF-8";
    }
    m_decoder = std::make_unique<PageDecoder>(m_encoding);
    if (m_kind == Kind::Html) {
        makeParser();
    }
    const std::string held = std::string(prefix);
    m_prefix.clear();
    m_prefix.shrink_to_fit();
    pass(held);
}

void HtmlScanner::makeParser() {
    m_parser.reset();
    m_parser = std::make_unique<PushParser>(*m_relay, m_limits);
}

void HtmlScanner::pass(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    try {
        if (m_tentative) {
            passTentatively(bytes);
        } else {
            parse(bytes);
        }
    } catch (...) {
        m_stopped = true;
        throw;
    }
}

// The first bytes, kept while a declaration may still change their encoding; once past them, what was held
// is the page's.
void HtmlScanner::passTentatively(std::string_view bytes) {
    const std::size_t taken = std::min(bytes.size(), kChangeBytes - m_kept.size());
    m_kept.append(bytes.substr(0, taken));
    try {
        parse(bytes.substr(0, taken));
        if (m_kept.size() == kChangeBytes) {
            // A declaration that ends within them counts, however far the parser is behind.
            m_parser->flush();
        }
    } catch (const EncodingChanged&) {
        restart();
        parse(bytes.substr(taken));
        return;
    }
    if (m_kept.size() == kChangeBytes && m_tentative) {
        settle();
    }
    parse(bytes.substr(taken));
}

void HtmlScanner::parse(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    m_decoded.clear();
    m_decoder->decode(bytes, m_decoded);
    if (m_kind == Kind::PlainText) {
        m_listener.onText(m_decoded);
    } else {
        m_parser->feed(m_decoded);
    }
}

// The first declaration the parser meets while the encoding may change: the same encoding stays, another
// one reads the page again. One that names none leaves it open.
void HtmlScanner::declared(std::string_view label) {
    const std::string encoding = declaredEncoding(label);
    if (encoding.empty()) {
        return;
    }
    if (encoding == m_encoding) {
        m_changeTo.clear();
        settle();
        return;
    }
    m_changeTo = encoding;
    throw EncodingChanged{};  // through the parser, which stops
}

void HtmlScanner::settle() {
    m_tentative = false;
    m_kept.clear();
    m_kept.shrink_to_fit();
    m_held->tellTo(m_listener);
}

void HtmlScanner::restart() {
    m_tentative = false;
    m_held->clear();
    m_encoding = m_changeTo;
    m_decoder = std::make_unique<PageDecoder>(m_encoding);
    makeParser();
    const std::string kept = std::move(m_kept);
    m_kept.clear();
    parse(kept);
}

}  // namespace mervosk::html
