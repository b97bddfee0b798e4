// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/PushParser.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/html/CharsetLabel.h"
#include "platform/html/HtmlListener.h"
#include "platform/html/TextBreaks.h"

namespace mervosk::html {
namespace {

// Input the parser has read past is dropped once it is this long: libxml2 keeps it otherwise.
constexpr std::ptrdiff_t kShrinkAfter = 64 * 1024;
// A page may make libxml2 give up this many times; past that it is taken to be built to.
constexpr int kMaxRestarts = 1000;
// libxml2 keeps a name for each open element and looks through them for some tags: past this many open, a new
// parser reads on. The elements left behind hold no link or text; only the count of them goes on.
constexpr int kRestartDepth = 4096;

htmlParserCtxtPtr contextOf(void* context) {
    return static_cast<htmlParserCtxtPtr>(context);
}

std::int64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void ignoreMessage(void*, const char*, ...) {}
void ignoreStructured(void*, xmlErrorPtr) {}
void ignoreText(void*, const xmlChar*, int) {}

// libxml2's messages that are not tied to a parser go to handlers of the thread: silent while we parse.
class QuietErrors {
public:
    QuietErrors()
        : m_generic(xmlGenericError),
          m_genericContext(xmlGenericErrorContext),
          m_structured(xmlStructuredError),
          m_structuredContext(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        xmlSetStructuredErrorFunc(nullptr, ignoreStructured);
    }
    ~QuietErrors() {
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    xmlGenericErrorFunc m_generic;
    void* m_genericContext;
    xmlStructuredErrorFunc m_structured;
    void* m_structuredContext;
};

std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// The first attribute of that (lower-case) name; libxml2 gives names in lower case and no value as null.
const xmlChar* attribute(const xmlChar** attributes, std::string_view name, bool* present = nullptr) {
    for (std::size_t i = 0; attributes && attributes[i]; i += 2) {
        if (view(attributes[i]) == name) {
            if (present) {
                *present = true;
            }
            return attributes[i + 1];
        }
    }
    return nullptr;
}

// Where the block taken from `window` ends: before its last '<', so that a tag, a comment start or
// "</script" stays whole; in a long run without one, after a blank or '>'; never inside a UTF-8 character.
std::size_t cutPoint(std::string_view window) {
    const std::size_t lastOpen = window.find_last_of('<');
    if (lastOpen != std::string_view::npos && lastOpen > 0) {
        return lastOpen;
    }
    const std::size_t lastBreak = window.find_last_of(" \t\n\r\f>");
    if (lastBreak != std::string_view::npos && lastBreak > 0) {
        return lastBreak + 1;
    }
    // Back to the start of the last character when it does not end within the window.
    std::size_t lead = window.size() - 1;
    while (lead > 0 && (static_cast<unsigned char>(window[lead]) & 0xC0) == 0x80) {
        --lead;
    }
    const auto first = static_cast<unsigned char>(window[lead]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return lead > 0 && lead + length > window.size() ? lead : window.size();
}

// Where a start or end tag begins that the text ends inside of, or npos. Browsers drop such a tag; libxml2
// would make an element of it.
std::size_t unfinishedTag(std::string_view text) {
    const std::size_t open = text.find_last_of('<');
    if (open == std::string_view::npos || open + 1 >= text.size()) {
        return std::string_view::npos;
    }
    const char next = text[open + 1];
    if (!((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/')) {
        return std::string_view::npos;
    }
    char quote = 0;
    bool afterEquals = false;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if ((c == '"' || c == '\'') && afterEquals) {
            quote = c;
        } else if (c == '>') {
            return std::string_view::npos;
        }
        if (c == '=') {
            afterEquals = true;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            afterEquals = false;
        }
    }
    return open;
}

// Whether `text` at `at` starts an end tag of <html> or <body>: "</html" or "</body" and then no more of a
// name (libxml2 reads such a tag up to the next '>', whatever stands before it).
bool isDocumentEndTag(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at + 1] != '/') {
        return false;
    }
    const std::string_view name = text.substr(at + 2, 4);
    if (!equalsNoCase(name, "html") && !equalsNoCase(name, "body")) {
        return false;
    }
    if (at + 6 == text.size()) {
        return true;
    }
    const char next = text[at + 6];
    const bool continuesName = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                               (next >= '0' && next <= '9') || next == ':' || next == '-' || next == '_' || next == '.';
    return !continuesName;
}

// Input a parser has been given and not read.
std::string_view unreadInput(htmlParserCtxtPtr context) {
    if (!context->input || !context->input->cur || context->input->end < context->input->cur) {
        return {};
    }
    return std::string_view(reinterpret_cast<const char*>(context->input->cur),
                            static_cast<std::size_t>(context->input->end - context->input->cur));
}

}  // namespace

// The SAX callbacks; libxml2 hands each the parser as its user data.
struct PushParser::Sax {
    static PushParser& parserOf(void* userData) { return *static_cast<PushParser*>(userData); }

    // Runs a step of the listener; whatever it throws is kept and stops the parse, since nothing may be
    // thrown through libxml2.
    template <class Step>
    static void guarded(PushParser& parser, Step step) {
        if (parser.m_listenerError || parser.m_limitError) {
            return;
        }
        try {
            step();
        } catch (...) {
            parser.m_listenerError = std::current_exception();
            xmlStopParser(contextOf(parser.m_context));
        }
    }

    static void startElement(void* userData, const xmlChar* nameText, const xmlChar** attributes) {
        PushParser& parser = parserOf(userData);
        if (++parser.m_depth > parser.m_limits.depth && !parser.m_limitError) {
            parser.m_limitError = HtmlScanError(HtmlScanError::Kind::TooDeep, "too many elements open at once",
                                                static_cast<std::size_t>(parser.m_limits.depth));
            xmlStopParser(contextOf(parser.m_context));
            return;
        }
        const std::string_view name = view(nameText);
        guarded(parser, [&] {
            HtmlListener& listener = parser.m_listener;
            if (name == "a" || name == "area") {
                bool hasHref = false;
                const xmlChar* href = attribute(attributes, "href", &hasHref);
                if (hasHref) {
                    listener.onLink(view(href), view(attribute(attributes, "rel")));
                }
            } else if (name == "svg:a") {
                // SVG's own href first, then the one of XLink.
                bool hasHref = false;
                const xmlChar* href = attribute(attributes, "href", &hasHref);
                if (!hasHref) {
                    href = attribute(attributes, "xlink:href", &hasHref);
                }
                if (hasHref) {
                    listener.onLink(view(href), view(attribute(attributes, "rel")));
                }
            } else if (name == "base" || name == "link") {
                bool hasHref = false;
                const xmlChar* href = attribute(attributes, "href", &hasHref);
                if (hasHref && name == "base") {
                    listener.onBase(view(href));
                } else if (hasHref) {
                    listener.onHeadLink(view(href), view(attribute(attributes, "rel")));
                }
            } else if (name == "meta") {
                const xmlChar* metaName = attribute(attributes, "name");
                const xmlChar* content = attribute(attributes, "content");
                if (metaName && content) {
                    listener.onMeta(view(metaName), view(content));
                }
                if (const xmlChar* charset = attribute(attributes, "charset")) {
                    listener.onCharsetDeclaration(view(charset));
                } else if (content && equalsNoCase(view(attribute(attributes, "http-equiv")), "content-type")) {
                    const std::string declared = charsetOfMetaContent(view(content));
                    if (!declared.empty()) {
                        listener.onCharsetDeclaration(declared);
                    }
                }
            }
            if (parser.breaks(nameText)) {
                listener.onTextBreak();
            }
        });
    }

    static void endElement(void* userData, const xmlChar* nameText) {
        PushParser& parser = parserOf(userData);
        parser.m_depth = parser.m_depth > 0 ? parser.m_depth - 1 : 0;
        if (parser.breaks(nameText)) {
            guarded(parser, [&] { parser.m_listener.onTextBreak(); });
        }
    }

    static void characters(void* userData, const xmlChar* text, int length) {
        PushParser& parser = parserOf(userData);
        guarded(parser, [&] {
            parser.m_listener.onText(
                std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
        });
    }
};

PushParser::PushParser(HtmlListener& listener, const ScanLimits& limits)
    : m_listener(listener), m_limits(limits), m_rewriter(limits.pendingBytes) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);  // every callback not set is left out
    sax.startElement = &Sax::startElement;
    sax.endElement = &Sax::endElement;
    sax.characters = &Sax::characters;
    sax.ignorableWhitespace = &Sax::characters;
    sax.cdataBlock = &ignoreText;  // the content of <script> and <style>
    sax.warning = &ignoreMessage;
    sax.error = &ignoreMessage;
    sax.fatalError = &ignoreMessage;
    sax.serror = &ignoreStructured;
    sax.initialized = XML_SAX2_MAGIC;

    m_sax = std::make_unique<htmlSAXHandler>(sax);
    openContext();
}

void PushParser::openContext() {
    const QuietErrors quiet;
    htmlParserCtxtPtr context =
        htmlCreatePushParserCtxt(m_sax.get(), this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!context) {
        throw HtmlScanError(HtmlScanError::Kind::ParserFailed, "libxml2 made no HTML parser");
    }
    // The text is UTF-8 already: a <meta charset> must not switch the parser to another encoding.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    m_context = context;
    m_breaks = {};  // the names of an earlier parser are gone
    // libxml2 2.9 stops reading for good when an end tag comes while no element is open (a page that
    // starts with "</div>"): an <html> open from the start keeps it reading. A page's own <html> adds to it.
    htmlParseChunk(context, "<html>", 6, 0);
}

void PushParser::closeContext() {
    const QuietErrors quiet;
    htmlFreeParserCtxt(contextOf(m_context));
    m_context = nullptr;
}

PushParser::~PushParser() {
    closeContext();
}

void PushParser::feed(std::string_view utf8) {
    if (m_broken) {
        return;
    }
    std::optional<HtmlScanError> refused;
    try {
        m_rewriter.rewrite(utf8, m_pending);
    } catch (const HtmlScanError& error) {
        refused = error;
    } catch (...) {
        m_broken = true;
        throw;
    }
    parseWholeBlocks();
    if (refused) {
        // The rewriter reads ahead of libxml2, by as much as a piece holds: what it wrote before the
        // construct it refused comes first in the page, and a limit crossed there is the one to report, so
        // that the reason does not depend on how the page was split.
        parseBlock(m_pending, false);
        fail(*refused);
    }
}

void PushParser::parseWholeBlocks() {
    // While libxml2 waits for the end of a long construct, it gets blocks as large as what it holds: it reads
    // that from the start each time, so equal blocks would cost the square of the construct's length.
    for (std::size_t block = blockSize(); m_pending.size() - m_pendingStart >= block; block = blockSize()) {
        const std::string_view window = std::string_view(m_pending).substr(m_pendingStart, block);
        const std::size_t cut = cutPoint(window);
        parseBlock(window.substr(0, cut), false);
        m_pendingStart += cut;
    }
    m_pending.erase(0, m_pendingStart);
    m_pendingStart = 0;
}

void PushParser::finish() {
    if (!m_broken) {
        try {
            m_rewriter.finish(m_pending);
        } catch (...) {
            m_broken = true;
            throw;
        }
    }
    feed({});
    if (!m_broken) {
        // Blocks end before a '<', so a tag the page ends inside of is among the text left.
        const std::size_t cut = unfinishedTag(m_pending);
        parseBlock(std::string_view(m_pending).substr(0, cut), true);
        m_pending.clear();
    }
}

void PushParser::flush() {
    if (!m_broken && !m_pending.empty()) {
        parseBlock(m_pending, false);
        m_pending.clear();
    }
}

std::size_t PushParser::blockSize() const {
    htmlParserCtxtPtr context = contextOf(m_context);
    const std::size_t held = context ? unreadInput(context).size() : 0;
    return std::max(m_limits.blockBytes, held);
}

bool PushParser::breaks(const unsigned char* name) {
    auto& slot = m_breaks[(reinterpret_cast<std::uintptr_t>(name) >> 3) % m_breaks.size()];
    if (slot.first != name) {
        slot = {name, breaksText(view(name))};
    }
    return slot.second;
}

// The block with what libxml2 2.9 reads otherwise than browsers put right. It stops reading once it has
// closed <html>, where browsers read what follows into the body (statistics scripts, links, a second
// page): the end tags of <html> and <body> are left out, up to their '>' in a later block if need be (the
// elements are closed at the end all the same). It takes "<!-->" and "<!--->" for the start of a comment,
// where browsers see an empty one: they become "<!---->".
std::string_view PushParser::repaired(std::string_view block) {
    std::size_t copiedTo = 0;
    bool changed = false;
    const auto keepUpTo = [&](std::size_t at) {
        if (!changed) {
            m_repaired.clear();
            changed = true;
        }
        m_repaired.append(block.substr(copiedTo, at - copiedTo));
    };
    if (m_inDocumentEndTag) {
        const std::size_t close = block.find('>');
        if (close == std::string_view::npos) {
            return {};
        }
        m_inDocumentEndTag = false;
        keepUpTo(0);
        copiedTo = close + 1;
    }
    for (std::size_t at = block.find('<', copiedTo); at != std::string_view::npos; at = block.find('<', at + 1)) {
        if (at < copiedTo) {
            continue;
        }
        if (isDocumentEndTag(block, at)) {
            keepUpTo(at);
            const std::size_t close = block.find('>', at);
            if (close == std::string_view::npos) {
                m_inDocumentEndTag = true;
                return m_repaired;
            }
            copiedTo = close + 1;
        } else if (block.substr(at, 5) == "<!-->" || block.substr(at, 6) == "<!--->") {
            keepUpTo(at);
            m_repaired.append("<!---->");
            copiedTo = at + (block[at + 4] == '>' ? 5 : 6);
        }
    }
    if (!changed) {
        return block;
    }
    m_repaired.append(block.substr(copiedTo));
    return m_repaired;
}

void PushParser::parseBlock(std::string_view block, bool last) {
    m_parsedBytes += block.size();
    block = repaired(block);
    std::string left;  // what a parser that gave up did not read
    for (bool restarted = false;; restarted = true) {
        htmlParserCtxtPtr context = contextOf(m_context);
        // libxml2 2.9 forgets, between chunks, whether its search for the end of a start tag is inside a
        // quoted value, and then misses the end: the search starts over from the tag.
        if (context->instate == XML_PARSER_START_TAG) {
            context->checkIndex = 0;
        }
        const std::int64_t started = threadCpuNanoseconds();
        {
            const QuietErrors quiet;
            htmlParseChunk(context, block.data(), static_cast<int>(block.size()), last ? 1 : 0);
        }
        m_cpuNanoseconds += threadCpuNanoseconds() - started;
        if (m_listenerError) {
            m_broken = true;
            std::rethrow_exception(m_listenerError);
        }
        if (m_limitError) {
            fail(*m_limitError);
        }
        // libxml2 2.9 gives up for good once no element is open (after a self-closed <html/>, say) and
        // more than blanks and comments come; a new parser reads on from where it stopped, as browsers do.
        const bool gaveUp = context->instate == XML_PARSER_EOF || context->instate == XML_PARSER_EPILOG;
        const bool deep = !gaveUp && context->nameNr > kRestartDepth;
        const std::string_view unread = unreadInput(context);
        const bool blankLeft = unread.find_first_not_of(" \t\n\r\f") == std::string_view::npos;
        if (!(gaveUp || deep) || (last && blankLeft) || (restarted && unread.size() == block.size())) {
            break;
        }
        if (gaveUp && ++m_restarts > kMaxRestarts) {
            fail(HtmlScanError(HtmlScanError::Kind::ParserStopped, "the HTML parser stopped"));
        }
        left.assign(unread);
        block = left;
        closeContext();
        openContext();
        if (gaveUp) {
            m_depth = 0;
            m_listener.onTextBreak();
        }
        if (block.empty() && !last) {
            break;
        }
    }
    if (!last) {
        checkAfterBlock();
    }
}

void PushParser::checkAfterBlock() {
    htmlParserCtxtPtr context = contextOf(m_context);
    if (context->instate == XML_PARSER_EOF || !context->input) {
        fail(HtmlScanError(HtmlScanError::Kind::ParserStopped, "the HTML parser stopped"));
    }
    xmlParserInputPtr input = context->input;
    if (static_cast<std::size_t>(input->end - input->cur) > m_limits.pendingBytes) {
        fail(HtmlScanError(HtmlScanError::Kind::ConstructTooLong, "a construct of the page does not end",
                           m_limits.pendingBytes));
    }
    if (input->cur - input->base > kShrinkAfter) {
        xmlParserInputShrink(input);
        context->checkIndex = 0;  // counted from the dropped start
    }
    constexpr double kMegabyte = 1024.0 * 1024.0;
    const double allowed =
        static_cast<double>(m_limits.cpuBase.count()) * 1e6 +
        static_cast<double>(m_limits.cpuPerMegabyte.count()) * 1e6 * (static_cast<double>(m_parsedBytes) / kMegabyte);
    if (static_cast<double>(m_cpuNanoseconds) > allowed) {
        fail(HtmlScanError(HtmlScanError::Kind::TooSlow, "the parser used more time than the page allows"));
    }
}

void PushParser::fail(HtmlScanError error) {
    m_broken = true;
    throw error;
}

}  // namespace mervosk::html
