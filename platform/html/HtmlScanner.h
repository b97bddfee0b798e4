// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/html/ScanLimits.h"

namespace mervosk::html {

class HeldEvents;
class HtmlListener;
class PageDecoder;
class PushParser;

/// Scans a page as its body arrives and tells the listener its links, <meta> names, charset declarations
/// and visible text (see HtmlListener), with libxml2's HTML parser fed as an HTML5 parser reads the page
/// (Html5Rewriter). Memory stays bounded whatever the page's size: nothing of the page is kept but the
/// construct being read.
///
/// The bytes are decoded by the first of: a byte-order mark; the charset of the Content-Type header; a
/// <meta charset> or http-equiv declaration within the first 1024 bytes (which alone are held back for it);
/// UTF-8. Labels are read as browsers read them (gb2312 as GB18030, big5 as Big5-HKSCS); an unknown one
/// counts as none. Bytes the encoding cannot read become U+FFFD. Without a byte-order mark or header, the
/// first declaration the parser meets within the first 64 KB decides, as in browsers: when it names another
/// encoding, the scan starts again from the first byte in that one. Until that is known the listener is told
/// nothing; the first 64 KB are kept for it.
///
///     Links links;                                // an HtmlListener
///     HtmlScanner scanner(links, "text/html; charset=gbk");
///     scanner.feed(piece);                        // as often as pieces arrive
///     scanner.finish();
class HtmlScanner {
public:
    enum class Kind {
        Html,       ///< parsed as HTML
        PlainText,  ///< every character is visible text (for text/plain)
    };

    /// `contentType` is the response's Content-Type header ("" when there is none).
    HtmlScanner(HtmlListener& listener, std::string_view contentType, Kind kind = Kind::Html,
                const ScanLimits& limits = {});
    ~HtmlScanner();
    HtmlScanner(const HtmlScanner&) = delete;
    HtmlScanner& operator=(const HtmlScanner&) = delete;

    /// Takes the next piece of the body. Throws HtmlScanError when a limit of ScanLimits is passed or the
    /// parser fails, and what the listener throws; the scanner takes nothing more then.
    void feed(std::string_view bytes);
    /// The body has ended. Throws like feed().
    void finish();

    /// The iconv name of the encoding the page is read in; empty until that is decided.
    const std::string& encoding() const { return m_encoding; }

private:
    class Relay;
    struct EncodingChanged {};

    void start();
    void pass(std::string_view bytes);
    void passTentatively(std::string_view bytes);
    void parse(std::string_view bytes);
    void makeParser();
    void declared(std::string_view label);
    void settle();
    void restart();

    HtmlListener& m_listener;
    std::unique_ptr<Relay> m_relay;      // what the parser tells goes through it
    std::unique_ptr<HeldEvents> m_held;  // told while the encoding may change
    std::string m_kept;                  // the bytes read while it may
    std::string m_changeTo;              // the encoding a declaration asked for
    bool m_tentative = false;
    Kind m_kind;
    ScanLimits m_limits;
    std::string m_headerEncoding;  // from Content-Type, when iconv knows it
    std::string m_prefix;          // held back until the encoding is decided
    std::string m_encoding;
    std::string m_decoded;  // reused for every piece
    std::unique_ptr<PageDecoder> m_decoder;
    std::unique_ptr<PushParser> m_parser;
    bool m_stopped = false;
};

}  // namespace mervosk::html
