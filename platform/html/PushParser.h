// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/html/Html5Rewriter.h"
#include "platform/html/HtmlScanError.h"
#include "platform/html/ScanLimits.h"

struct _xmlSAXHandler;

namespace mervosk::html {

class HtmlListener;

/// libxml2's HTML push parser, in recover mode, with no tree, no network and no messages, over UTF-8 text
/// given piece by piece; it tells the listener what the page holds. The text is handed to libxml2 in blocks
/// whose ends depend on the text alone, so that the result does not depend on how it was split. Copy
/// disabled; one parser per page.
class PushParser {
public:
    /// Throws HtmlScanError (ParserFailed) when libxml2 cannot make a parser.
    PushParser(HtmlListener& listener, const ScanLimits& limits);
    ~PushParser();
    PushParser(const PushParser&) = delete;
    PushParser& operator=(const PushParser&) = delete;

    /// Takes more text (well-formed UTF-8, as PageDecoder gives). Throws HtmlScanError when a limit is
    /// passed, and what the listener throws; the parser is of no further use then.
    void feed(std::string_view utf8);
    /// Parses what is left, as the end of the page.
    void finish();
    /// Parses what has been given so far, as far as libxml2 can before more comes: a tag ended in it is told.
    void flush();

private:
    struct Sax;

    void openContext();
    void closeContext();
    void parseWholeBlocks();
    void parseBlock(std::string_view block, bool last);
    bool breaks(const unsigned char* name);
    std::size_t blockSize() const;
    std::string_view repaired(std::string_view block);
    void checkAfterBlock();
    void fail(HtmlScanError error);

    HtmlListener& m_listener;
    ScanLimits m_limits;
    Html5Rewriter m_rewriter;               // before libxml2 sees the text
    std::unique_ptr<_xmlSAXHandler> m_sax;  // kept for the parsers made after one gave up
    void* m_context = nullptr;              // htmlParserCtxtPtr, kept out of this header
    int m_restarts = 0;
    std::string m_pending;  // text not yet given to libxml2
    std::size_t m_pendingStart = 0;
    std::string m_repaired;           // a block as libxml2 gets it
    bool m_inDocumentEndTag = false;  // an end tag of <html> or <body> goes on in the next block
    int m_depth = 0;
    std::uint64_t m_parsedBytes = 0;
    std::int64_t m_cpuNanoseconds = 0;
    std::exception_ptr m_listenerError;         // thrown by the listener inside a callback
    std::optional<HtmlScanError> m_limitError;  // found inside a callback
    bool m_broken = false;
    // breaksText() of element names met, by the name's address: libxml2 keeps one copy of each name.
    std::array<std::pair<const unsigned char*, bool>, 64> m_breaks{};
};

}  // namespace mervosk::html
