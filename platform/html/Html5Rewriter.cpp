// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/Html5Rewriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/html/HtmlScanError.h"
#include "platform/html/NamedReferences.h"

namespace mervosk::html {
namespace {

// The longest name of a named reference, without its '&'.
constexpr std::size_t kLongestName = 32;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiAlnum(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Numeric references to 0x80…0x9F mean the characters of windows-1252 there; 0 keeps the code point.
constexpr std::array<std::uint32_t, 32> kC1Replacements = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t referencedCodePoint(std::uint64_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0xFFFD;
    }
    if (value >= 0x80 && value <= 0x9F && kC1Replacements[value - 0x80] != 0) {
        return kC1Replacements[value - 0x80];
    }
    return static_cast<std::uint32_t>(value);
}

std::string utf8Of(std::uint32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return out;
}

// How a start tag's name switches the content that follows.
enum class Switch { None, Rcdata, RawText, Dropped, Plain, Template };

Switch switchOf(const std::string& name) {
    if (name == "textarea" || name == "title") {
        return Switch::Rcdata;
    }
    if (name == "xmp") {
        return Switch::RawText;
    }
    if (name == "plaintext") {
        return Switch::Plain;
    }
    if (name == "script" || name == "style" || name == "iframe" || name == "noembed" || name == "noframes") {
        return Switch::Dropped;
    }
    if (name == "template") {
        return Switch::Template;
    }
    return Switch::None;
}

}  // namespace

Html5Rewriter::Html5Rewriter(std::size_t constructLimit) : m_limit(constructLimit) {}

void Html5Rewriter::rewrite(std::string_view text, std::string& out) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of plain text and of left-out content go at once.
        if (m_state == State::Data && (m_content == Content::Normal || m_content == Content::Dropped)) {
            const std::size_t stop =
                text.find_first_of(m_content == Content::Normal ? std::string_view("<&") : std::string_view("<"), at);
            const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
            if (m_content == Content::Normal) {
                emit(text.substr(at, end - at), out);
            } else {
                m_dropped += end - at;
                if (m_dropped > m_limit) {
                    countDropped();
                }
            }
            at = end;
            if (at == text.size()) {
                break;
            }
        }
        step(text[at], out);
        ++at;
    }
}

void Html5Rewriter::finish(std::string& out) {
    switch (m_state) {
        case State::Reference:
            referenceEnded(0, true, out);
            break;
        case State::EndCandidate:
            // Not an end tag: content as the mode reads it.
            if (m_content == Content::Rcdata || m_content == Content::RawText) {
                emit("&lt;", out);
                emit(std::string_view(m_held).substr(1), out);
            }
            break;
        default:
            break;  // a '<', an unfinished tag name, comment or declaration leaves nothing
    }
    m_held.clear();
    m_state = State::Data;
}

void Html5Rewriter::emit(std::string_view text, std::string& out) const {
    if (m_templateDepth == 0) {
        out.append(text);
    }
}

// A decoded character goes out as libxml2 reads it: those that would mean markup, and controls, as a
// numeric reference.
void Html5Rewriter::emitDecoded(std::string_view utf8, std::string& out) const {
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '<' || c == '>' || c == '&' || c == '"' || c == '\'' || (byte < 0x20 && !isBlank(c)) || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const char reference[] = {'&', '#', 'x', kHex[byte >> 4], kHex[byte & 0xF], ';'};
            emit(std::string_view(reference, sizeof reference), out);
        } else {
            emit(std::string_view(&c, 1), out);
        }
    }
}

void Html5Rewriter::countDropped() {
    if (++m_dropped > m_limit) {
        throw HtmlScanError(HtmlScanError::Kind::ConstructTooLong, "a construct of the page does not end", m_limit);
    }
}

void Html5Rewriter::step(char c, std::string& out) {
    switch (m_state) {
        case State::Data:
            content(c, out);
            return;
        case State::TagOpen:
            if (c == '!') {
                m_held = "<!";
                m_state = State::MarkupOpen;
            } else if (c == '/') {
                m_held = "</";
                m_state = State::EndTagOpen;
            } else if (isAsciiLetter(c)) {
                m_held = std::string("<") + c;
                m_name = std::string(1, lower(c));
                m_endTag = false;
                m_state = State::TagName;
            } else if (c == '?') {
                m_dropped = 0;
                m_state = State::Bogus;
            } else {
                emit("&lt;", out);
                m_state = State::Data;
                content(c, out);
            }
            return;
        case State::EndTagOpen:
            if (isAsciiLetter(c)) {
                m_held += c;
                m_name = std::string(1, lower(c));
                m_endTag = true;
                m_state = State::TagName;
            } else if (c == '>') {
                m_state = State::Data;  // "</>" is nothing
            } else {
                m_dropped = 0;
                m_state = State::Bogus;
            }
            return;
        case State::MarkupOpen:
            if (c == '-' && m_held == "<!") {
                m_held = "<!-";
            } else if (c == '-') {
                m_commentTail.clear();
                m_commentLength = 0;
                m_dropped = 0;
                m_state = State::Comment;
            } else {
                m_dropped = 0;
                m_state = State::Bogus;
                step(c, out);
            }
            return;
        case State::TagName:
            if (isBlank(c) || c == '/' || c == '>') {
                tagNameEnded(out);
                inTag(c, out);
                return;
            }
            if (m_held.size() > m_limit) {
                throw HtmlScanError(HtmlScanError::Kind::ConstructTooLong, "a tag name does not end", m_limit);
            }
            m_held += c;
            m_name += lower(c);
            return;
        case State::InTag:
            inTag(c, out);
            return;
        case State::Comment:
            comment(c);
            return;
        case State::Bogus:
            if (c == '>') {
                m_state = State::Data;
            } else {
                countDropped();
            }
            return;
        case State::EndCandidate:
            endCandidate(c, out);
            return;
        case State::Reference: {
            const bool numeric = m_held.size() >= 2 && m_held[1] == '#';
            if (!numeric && m_held.size() == 1 && c == '#') {
                m_held += c;
                return;
            }
            if (numeric) {
                const bool hex = m_held.size() >= 3 && (m_held[2] == 'x' || m_held[2] == 'X');
                if (m_held.size() == 2 && (c == 'x' || c == 'X')) {
                    m_held += c;
                    return;
                }
                const int digit = digitValue(c, hex);
                if (digit >= 0) {
                    // Held as a number, which stops growing once past any code point.
                    m_numericDigits = true;
                    m_numericValue = std::min<std::uint64_t>(m_numericValue * (hex ? 16 : 10) + digit, 0x110000);
                    return;
                }
            } else if (isAsciiAlnum(c) && m_held.size() <= kLongestName) {
                m_held += c;
                return;
            }
            referenceEnded(c, false, out);
            return;
        }
    }
}

void Html5Rewriter::content(char c, std::string& out) {
    switch (m_content) {
        case Content::Normal:
        case Content::Rcdata:
            if (c == '&') {
                m_held = "&";
                m_referenceInAttribute = false;
                m_state = State::Reference;
            } else if (c == '<' && m_content == Content::Normal) {
                m_state = State::TagOpen;
            } else if (c == '<') {
                m_held = "<";
                m_state = State::EndCandidate;
            } else {
                emit(std::string_view(&c, 1), out);
            }
            return;
        case Content::RawText:
            if (c == '<') {
                m_held = "<";
                m_state = State::EndCandidate;
            } else if (c == '&') {
                emit("&amp;", out);
            } else {
                emit(std::string_view(&c, 1), out);
            }
            return;
        case Content::Dropped:
            if (c == '<') {
                m_held = "<";
                m_state = State::EndCandidate;
            } else {
                countDropped();
            }
            return;
        case Content::Plain:
            emit(c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string_view(&c, 1), out);
            return;
    }
}

// '<' in content that only its own end tag ends: "</name" and a blank, '/' or '>' end it.
void Html5Rewriter::endCandidate(char c, std::string& out) {
    const std::size_t matched = m_held.size() - 2;  // letters of the name after "</"
    bool goesOn = false;
    if (m_held.size() == 1) {
        goesOn = c == '/';
    } else if (matched < m_endName.size()) {
        goesOn = lower(c) == m_endName[matched];
    } else if (isBlank(c) || c == '/' || c == '>') {
        // The end tag: what follows is read as usual.
        m_name = m_endName;
        m_endTag = true;
        m_content = Content::Normal;
        m_dropped = 0;
        emit(m_held, out);
        m_held.clear();
        m_quote = 0;
        m_afterEquals = false;
        m_unquotedValue = false;
        m_dropTag = false;
        m_state = State::InTag;
        inTag(c, out);
        return;
    }
    if (goesOn) {
        m_held += c;
        return;
    }
    // Not the end tag: the held text is content, and so is `c`.
    if (m_content == Content::Dropped) {
        m_dropped += m_held.size();
        countDropped();
    } else {
        emit("&lt;", out);
        emit(std::string_view(m_held).substr(1), out);
    }
    m_held.clear();
    m_state = State::Data;
    content(c, out);
}

void Html5Rewriter::tagNameEnded(std::string& out) {
    m_quote = 0;
    m_afterEquals = false;
    m_unquotedValue = false;
    m_dropTag = false;
    if (m_templateDepth > 0) {
        // Inside a template only its own tags count, to find where it ends.
        if (m_name == "template" && m_endTag && --m_templateDepth == 0) {
            emit(m_held, out);
        } else {
            if (m_name == "template" && !m_endTag) {
                ++m_templateDepth;
            }
            m_dropTag = true;
        }
    } else {
        emit(m_held, out);
    }
    m_held.clear();
    m_state = State::InTag;
}

void Html5Rewriter::inTag(char c, std::string& out) {
    const auto pass = [&](std::string_view text) {
        if (!m_dropTag) {
            emit(text, out);
        }
    };
    if (m_quote) {
        if (c == m_quote) {
            m_quote = 0;
            m_afterEquals = false;
            pass(std::string_view(&c, 1));
        } else if (c == '&') {
            startAttributeReference();
        } else {
            pass(std::string_view(&c, 1));
        }
        return;
    }
    if (c == '>') {
        pass(">");
        tagEnded();
        return;
    }
    if (m_unquotedValue) {
        if (isBlank(c)) {
            m_unquotedValue = false;
            m_afterEquals = false;
            pass(std::string_view(&c, 1));
        } else if (c == '&') {
            startAttributeReference();
        } else {
            pass(std::string_view(&c, 1));
        }
        return;
    }
    if (m_afterEquals && (c == '"' || c == '\'')) {
        m_quote = c;
    } else if (m_afterEquals && !isBlank(c)) {
        m_unquotedValue = true;
        if (c == '&') {
            startAttributeReference();
            return;
        }
    } else if (c == '=') {
        m_afterEquals = true;
    }
    pass(std::string_view(&c, 1));
}

// A '&' in an attribute value; the reference's end decides what it was.
void Html5Rewriter::startAttributeReference() {
    m_held = "&";
    m_referenceInAttribute = true;
    m_state = State::Reference;
}

void Html5Rewriter::tagEnded() {
    m_state = State::Data;
    const bool dropped = m_dropTag;
    m_dropTag = false;
    if (m_endTag) {
        return;
    }
    m_dropped = 0;
    // Inside a template as well: its scripts and textareas end where they end.
    switch (switchOf(m_name)) {
        case Switch::Rcdata:
            m_content = Content::Rcdata;
            break;
        case Switch::RawText:
            m_content = Content::RawText;
            break;
        case Switch::Dropped:
            m_content = Content::Dropped;
            break;
        case Switch::Plain:
            m_content = Content::Plain;
            break;
        case Switch::Template:
            if (!dropped) {
                ++m_templateDepth;  // one inside is counted at its name already
            }
            return;
        case Switch::None:
            return;
    }
    m_endName = m_name;
}

void Html5Rewriter::comment(char c) {
    ++m_commentLength;
    // "<!-->" and "<!--->" are whole, empty comments.
    if (c == '>' && (m_commentLength == 1 || (m_commentLength == 2 && m_commentTail == "-"))) {
        m_state = State::Data;
        return;
    }
    m_commentTail += c;
    if (m_commentTail.size() > 4) {
        m_commentTail.erase(0, m_commentTail.size() - 4);
    }
    const std::string_view tail = m_commentTail;
    if (c == '>' && (tail.ends_with("-->") || tail == "--!>")) {
        m_state = State::Data;
        return;
    }
    countDropped();
}

void Html5Rewriter::referenceEnded(char next, bool atEnd, std::string& out) {
    m_state = m_referenceInAttribute ? State::InTag : State::Data;
    const auto passRaw = [&](std::string_view text) {
        if (m_referenceInAttribute && m_dropTag) {
            return;
        }
        emitDecoded(text, out);
    };
    const auto passDecoded = [&](std::string_view utf8) {
        if (m_referenceInAttribute && m_dropTag) {
            return;
        }
        emitDecoded(utf8, out);
    };
    const std::string held = std::move(m_held);
    m_held.clear();
    bool nextTaken = false;

    if (held.size() >= 2 && held[1] == '#') {
        if (!m_numericDigits) {
            passRaw(held);  // "&#" or "&#x" without digits is text
        } else {
            passDecoded(utf8Of(referencedCodePoint(m_numericValue)));
            nextTaken = !atEnd && next == ';';
        }
        m_numericDigits = false;
        m_numericValue = 0;
    } else {
        const std::string_view name = std::string_view(held).substr(1);
        std::optional<std::string_view> value;
        if (!atEnd && next == ';') {
            value = namedReference(std::string(name) + ";");
        }
        if (value) {
            passDecoded(*value);
            nextTaken = true;
        } else {
            // The longest name without ';' that the text starts with (HTML's legacy names).
            std::size_t length = name.size();
            for (; length > 0; --length) {
                value = namedReference(name.substr(0, length));
                if (value) {
                    break;
                }
            }
            const char after = length < name.size() ? name[length] : (atEnd ? '\0' : next);
            // In an attribute, "&amp=" or "&ampx" stays as written.
            if (!value || (m_referenceInAttribute && (after == '=' || isAsciiAlnum(after)))) {
                passRaw(held);
            } else {
                passDecoded(*value);
                passRaw(name.substr(length));
            }
        }
    }
    if (!nextTaken && !atEnd) {
        step(next, out);
    }
}

}  // namespace mervosk::html
