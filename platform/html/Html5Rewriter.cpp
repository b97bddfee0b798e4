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

// The blanks that part attributes and end a tag name; a form feed is among them, and inTag()
// writes it as a space.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of one digit, or -1 when `c` is none in the base: 'b' gives 11 only when `hex`.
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

// Zero, a surrogate or anything past 0x10FFFF (the caller caps values at 0x110000) becomes U+FFFD;
// 0x80…0x9F is looked up at value - 0x80, so 0x81, whose entry is 0, stays 0x81.
std::uint32_t referencedCodePoint(std::uint64_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0xFFFD;
    }
    if (value >= 0x80 && value <= 0x9F && kC1Replacements[value - 0x80] != 0) {
        return kC1Replacements[value - 0x80];
    }
    return static_cast<std::uint32_t>(value);
}

// Encodes one code point as 1 to 4 bytes; 0xE9 is below 0x800 and gives 0xC0|(0xE9>>6) = 0xC3,
// then 0x80|(0xE9&0x3F) = 0xA9. Callers pass only what referencedCodePoint() returns, never a
// surrogate or a value past 0x10FFFF.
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
enum class Switch { None, Rcdata, RawText, Dropped, Script, Plain, Template };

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
    if (name == "script") {
        return Switch::Script;
    }
    if (name == "style" || name == "iframe" || name == "noembed" || name == "noframes") {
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
        if (m_state == State::Data && (m_content == Content::Normal || m_content == Content::Dropped ||
                                       (m_content == Content::Script && m_script.plain()))) {
            // Normal content stops at '<' or '&'; left-out content stops only at '<', since a
            // reference there means nothing. For "ab<i>" the run "ab" goes out at once and '<'
            // goes to step().
            const std::size_t stop =
                text.find_first_of(m_content == Content::Normal ? std::string_view("<&") : std::string_view("<"), at);
            const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
            if (m_content == Content::Normal) {
                emitText(text.substr(at, end - at), out);
            } else {
                // Left-out bytes are counted in one sum; countDropped() is called only once the
                // sum is already past the limit, where its own increment makes it throw.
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
        // The character that stopped the run, or any character in another state or mode, goes
        // through the state machine one at a time.
        step(text[at], out);
        ++at;
    }
}

void Html5Rewriter::finish(std::string& out) {
    switch (m_state) {
        case State::Reference:
            // A reference at the end of the page has no next character: `atEnd` tells
            // referenceEnded() not to step one.
            referenceEnded(0, true, out);
            break;
        case State::EndCandidate:
            // Not an end tag: content as the mode reads it.
            if (m_content == Content::Rcdata || m_content == Content::RawText) {
                // m_held starts with '<', written as "&lt;"; in script or dropped content the held
                // bytes are left out with the rest.
                emitText("&lt;", out, false);
                emitText(std::string_view(m_held).substr(1), out, false);
            }
            break;
        case State::Cdata:
            // Brackets held as a possible "]]>" are text after all.
            emitDecoded(m_held, out, true);
            break;
        default:
            break;  // a '<', an unfinished tag name, comment or declaration leaves nothing
    }
    m_held.clear();
    m_state = State::Data;
    // A body no frameset came for stays.
    out.append(m_body);
    m_body.clear();
}

void Html5Rewriter::emit(std::string_view text, std::string& out) {
    // Every output byte passes here: inside a template nothing is written, and while the gate
    // holds, bytes collect in m_body instead of `out`.
    if (m_templateDepth > 0) {
        return;
    }
    if (!m_frameset.holds()) {
        out.append(text);
        return;
    }
    m_body.append(text);
    if (m_body.size() > m_limit) {
        // The gate is told of the overflow; a Release it returns lets m_body out through apply().
        apply(m_frameset.overflow(), out);
    }
}

// Text of the page; `ordinary` when it is of the body's content as such, not of a title, textarea or raw text.
void Html5Rewriter::emitText(std::string_view text, std::string& out, bool ordinary) {
    if (m_templateDepth > 0) {
        return;
    }
    // The gate is told before the text is written, so a Release puts the held body out ahead of
    // this text and the page keeps its order.
    if (ordinary) {
        apply(m_frameset.text(text), out);
    }
    if (!m_frameset.inFrameset()) {
        emit(text, out);
    }
}

void Html5Rewriter::apply(FramesetGate::Change change, std::string& out) {
    // Release writes the held body and Discard drops it; either way m_body is emptied and its
    // storage given back.
    if (change == FramesetGate::Change::Release) {
        out.append(m_body);
    }
    if (change != FramesetGate::Change::None) {
        m_body.clear();
        m_body.shrink_to_fit();
    }
}

// A decoded character goes out as libxml2 reads it: those that would mean markup, and controls, as a
// numeric reference. `text` when it is text of the page, not of an attribute; `ordinary` as for emitText().
void Html5Rewriter::emitDecoded(std::string_view utf8, std::string& out, bool text, bool ordinary) {
    // Page text takes the same route as in emitText(); attribute values skip it, and
    // referenceEnded() checks itself whether their tag is dropped.
    if (text) {
        if (m_templateDepth > 0) {
            return;
        }
        if (ordinary) {
            apply(m_frameset.text(utf8), out);
        }
        if (m_frameset.inFrameset()) {
            return;
        }
    }
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte is written on its own, and bytes of 0x80 and up pass unchanged, so multi-byte
        // UTF-8 stays whole. '<' (0x3C) becomes "&#x3C;" from its hex digits 3 and C, which
        // libxml2 reads as a character, not as markup.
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
    // Counts one more byte of the construct being left out and throws past the limit; m_dropped is
    // set back to 0 where a construct starts or a start tag ends.
    if (++m_dropped > m_limit) {
        throw HtmlScanError(HtmlScanError::Kind::ConstructTooLong, "a construct of the page does not end", m_limit);
    }
}

void Html5Rewriter::step(char c, std::string& out) {
    // Some states hand the character on by calling step() or content() again, so it is read in the
    // state it lands in.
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
                // m_held keeps the tag as written, so an HTML tag goes out unchanged, while m_name
                // holds it in lower case for comparisons.
                m_held = std::string("<") + c;
                m_name = std::string(1, lower(c));
                m_endTag = false;
                m_state = State::TagName;
            } else if (c == '?') {
                // A "<?" construct is left out up to '>'.
                m_dropped = 0;
                m_state = State::Bogus;
            } else {
                // A '<' that starts no tag, as in "a < b", is text: it goes out as "&lt;" and the
                // character after it is read as content.
                emitText("&lt;", out);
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
                // Such as "</3": a bogus comment, left out up to '>'.
                m_dropped = 0;
                m_state = State::Bogus;
            }
            return;
        case State::MarkupOpen:
            // m_held tells "<!" from "<!-"; a second '-' opens a comment, whose tail and length
            // start empty.
            if (c == '-' && m_held == "<!") {
                m_held = "<!-";
            } else if (c == '-') {
                m_commentTail.clear();
                m_commentLength = 0;
                m_dropped = 0;
                m_state = State::Comment;
            } else if (c == '[' && m_held == "<!" && m_foreign.active()) {
                m_held = "<![";
                m_state = State::CdataOpen;
            } else {
                // "<!DOCTYPE" and "<!-x" alike are left out; the character is read again in Bogus,
                // so "<!>" ends at once.
                m_dropped = 0;
                m_state = State::Bogus;
                step(c, out);
            }
            return;
        case State::TagName:
            if (isBlank(c) || c == '/' || c == '>') {
                // The character ending the name is read again inside the tag, where '>' ends it
                // and '/' waits for what follows.
                tagNameEnded(out);
                inTag(c, out);
                return;
            }
            // A name that never ends throws once m_held is past the limit, before it grows
            // further.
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
        case State::CdataOpen: {
            static constexpr std::string_view kOpening = "<![CDATA[";
            // m_held's length is the index of the next expected character: after "<![" (3) it must
            // be 'C', after "<![CDATA" (8) it must be '['; at 9 the section begins and m_held is
            // emptied to hold its brackets.
            if (c == kOpening[m_held.size()]) {
                m_held += c;
                if (m_held.size() == kOpening.size()) {
                    m_held.clear();
                    m_state = State::Cdata;
                }
                return;
            }
            // A mismatch makes it a bogus comment, and the character is read again there.
            m_dropped = 0;
            m_state = State::Bogus;
            step(c, out);
            return;
        }
        case State::Cdata:
            cdata(c, out);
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
            // m_held holds "&", "&#", "&#x" or "&" with a name; the digits of a numeric reference
            // are not held, only their value.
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
                    // For "&#x41;": "&#x" is held, 4 then 1 give 0x41, and ';' ends it. Capping at
                    // 0x110000 keeps the multiply from overflowing, and the capped value later
                    // maps to U+FFFD.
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
                emitText(std::string_view(&c, 1), out, m_content == Content::Normal);
            }
            return;
        case Content::RawText:
            if (c == '<') {
                m_held = "<";
                m_state = State::EndCandidate;
            } else if (c == '&') {
                // xmp content keeps its '&' as written: "&amp;" makes libxml2 read a '&' and
                // decode nothing.
                emitText("&amp;", out, false);
            } else {
                emitText(std::string_view(&c, 1), out, false);
            }
            return;
        case Content::Script:
            // When m_script.take() returns true, "</" is taken as read and endCandidate() goes on
            // matching the name.
            if (m_script.take(c)) {
                m_held = "</";
                m_state = State::EndCandidate;
            } else {
                countDropped();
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
            // plaintext has no end: every '<' and '&' up to the end of the page is escaped.
            emitText(c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string_view(&c, 1), out);
            return;
    }
}

// '<' in content that only its own end tag ends: "</name" and a blank, '/' or '>' end it.
void Html5Rewriter::endCandidate(char c, std::string& out) {
    const std::size_t matched = m_held.size() - 2;  // letters of the name after "</"
    bool goesOn = false;
    // With m_endName "title", "</TITLE>" matches letter by letter in lower case and ends at '>';
    // "</titlex" matches all five letters, then 'x' is no end, so "&lt;/title" is written and 'x'
    // is read as content.
    if (m_held.size() == 1) {
        goesOn = c == '/';
    } else if (matched < m_endName.size()) {
        goesOn = lower(c) == m_endName[matched];
    } else if (isBlank(c) || c == '/' || c == '>') {
        endTagFound(c, out);
        return;
    }
    if (goesOn) {
        m_held += c;
        return;
    }
    // Not the end tag: the held text is content, and so is `c`.
    if (m_content == Content::Dropped || m_content == Content::Script) {
        if (m_content == Content::Script) {
            m_script.resume();
        }
        m_dropped += m_held.size();
        countDropped();
    } else {
        emitText("&lt;", out, false);
        emitText(std::string_view(m_held).substr(1), out, false);
    }
    m_held.clear();
    m_state = State::Data;
    // The state is Data again before `c` is read, so `c` may itself start a new candidate.
    content(c, out);
}

// The end tag of raw or escaped content: what follows is read as usual.
void Html5Rewriter::endTagFound(char c, std::string& out) {
    // The end tag goes on as an ordinary HTML end tag: the held "</name" is written as written,
    // the tag state starts fresh as in tagNameEnded(), and `c` ('>', '/' or a blank) is read
    // inside it.
    m_name = m_endName;
    m_endTag = true;
    m_content = Content::Normal;
    m_dropped = 0;
    emit(m_held, out);
    m_held.clear();
    m_quote = 0;
    m_afterEquals = false;
    m_unquotedValue = false;
    m_slash = false;
    m_dropTag = false;
    m_htmlTag = true;
    m_state = State::InTag;
    inTag(c, out);
}

// A CDATA section's text; a ']' is held until what follows tells whether it ends the section.
void Html5Rewriter::cdata(char c, std::string& out) {
    // m_held holds at most two ']' here. For "a]]]>" the third ']' makes "]]]", the first is
    // written and "]]" kept, and '>' then ends the section, leaving "a]".
    if (c == '>' && m_held == "]]") {
        m_held.clear();
        m_state = State::Data;
        return;
    }
    if (c == ']') {
        m_held += c;
        if (m_held.size() > 2) {
            emitDecoded(std::string_view(m_held).substr(0, 1), out, true);
            m_held.erase(0, 1);
        }
        return;
    }
    // Any other character shows the held brackets were text; they go out before it, escaped by
    // emitDecoded() as a decoded reference would be.
    emitDecoded(m_held, out, true);
    m_held.clear();
    emitDecoded(std::string_view(&c, 1), out, true);
}

void Html5Rewriter::tagNameEnded(std::string& out) {
    m_quote = 0;
    m_afterEquals = false;
    m_unquotedValue = false;
    m_slash = false;
    m_dropTag = false;
    m_htmlTag = true;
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
        // An empty prefix from m_foreign means an HTML tag; only HTML tags are told to the
        // frameset gate.
        const std::string_view prefix = m_endTag ? m_foreign.endTag(m_name) : m_foreign.startTag(m_name);
        m_htmlTag = prefix.empty();
        if (m_htmlTag) {
            apply(m_endTag ? m_frameset.endTag(m_name) : m_frameset.startTag(m_name), out);
        }
        // Inside a frameset only frameset, frame and noframes pass, and no tag of SVG or MathML.
        if (m_frameset.inFrameset() && !(m_htmlTag && FramesetGate::countsInFrameset(m_name))) {
            m_dropTag = true;
        } else if (m_htmlTag) {
            emit(m_held, out);
        } else {
            // A foreign tag is written with its prefix and lower-case name, as "<svg:a", not as
            // written.
            emit(std::string(m_endTag ? "</" : "<") + std::string(prefix) + m_name, out);
        }
    }
    m_held.clear();
    m_state = State::InTag;
}

void Html5Rewriter::inTag(char c, std::string& out) {
    // Every character of the tag passes through `pass`, which writes nothing for a tag left out
    // inside a template or frameset.
    const auto pass = [&](std::string_view text) {
        if (!m_dropTag) {
            emit(text, out);
        }
    };
    // A held '/' is decided by the next character: before '>' it is written, making "/>";
    // otherwise it becomes a space, so "<a/href=x>" goes out as "<a href=x>", and the character is
    // then read as usual.
    if (m_slash && !m_quote) {
        // "/>" ends the tag; a '/' before anything else only parts attributes.
        m_slash = false;
        pass(c == '>' ? "/" : " ");
        if (c == '>') {
            pass(">");
            tagEnded(true);
            return;
        }
    }
    if (m_quote) {
        // Within quotes only the closing quote and '&' mean anything; a '>' is part of the value.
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
        tagEnded(false);
        return;
    }
    // libxml2 takes a form feed for no blank.
    const std::string_view blank = c == '\f' ? std::string_view(" ") : std::string_view(&c, 1);
    // An unquoted value runs to the next blank or '>'; a '/' or '=' in it is part of the value.
    if (m_unquotedValue) {
        if (isBlank(c)) {
            m_unquotedValue = false;
            m_afterEquals = false;
            pass(blank);
        } else if (c == '&') {
            startAttributeReference();
        } else {
            pass(std::string_view(&c, 1));
        }
        return;
    }
    // After '=', blanks pass while a value is awaited; a quote opens a quoted value and any other
    // character an unquoted one, so in "href=/x" the '/' starts the value rather than being held.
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
    } else if (c == '/' && !m_afterEquals) {
        m_slash = true;
        return;
    }
    pass(isBlank(c) ? blank : std::string_view(&c, 1));
}

// A '&' in an attribute value; the reference's end decides what it was.
void Html5Rewriter::startAttributeReference() {
    // The tag's attribute state is kept; referenceEnded() returns to InTag because
    // m_referenceInAttribute is set.
    m_held = "&";
    m_referenceInAttribute = true;
    m_state = State::Reference;
}

void Html5Rewriter::tagEnded(bool selfClosing) {
    m_state = State::Data;
    const bool dropped = m_dropTag;
    m_dropTag = false;
    // An end tag switches no content mode.
    if (m_endTag) {
        return;
    }
    m_dropped = 0;
    // m_foreign is told of a start tag's end outside templates only, as tagNameEnded() tells it of
    // no tag inside one.
    if (m_templateDepth == 0) {
        m_foreign.startTagEnded(selfClosing);
    }
    // A tag of SVG or MathML switches nothing, and neither does one a frameset leaves out.
    if (!m_htmlTag || (dropped && m_templateDepth == 0)) {
        return;
    }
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
        case Switch::Script:
            m_content = Content::Script;
            m_script.reset();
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
    // Set for every mode switched to; endCandidate() compares the end tag's letters against it.
    m_endName = m_name;
}

void Html5Rewriter::comment(char c) {
    // m_commentLength counts characters after "<!--"; m_commentTail keeps the last four, enough to
    // see "-->" or "--!>".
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
    // For "<!-- a -->" the tail at '>' is " -->", which ends with "-->"; "--!>" must fill all
    // four.
    if (c == '>' && (tail.ends_with("-->") || tail == "--!>")) {
        m_state = State::Data;
        return;
    }
    countDropped();
}

void Html5Rewriter::referenceEnded(char next, bool atEnd, std::string& out) {
    // The state goes back to where the '&' was met, before `next` is read again at the end.
    m_state = m_referenceInAttribute ? State::InTag : State::Data;
    const bool ordinary = m_content == Content::Normal;
    const auto passRaw = [&](std::string_view text) {
        if (m_referenceInAttribute && m_dropTag) {
            return;
        }
        emitDecoded(text, out, !m_referenceInAttribute, ordinary);
    };
    const auto& passDecoded = passRaw;
    // m_held is taken before anything is emitted or stepped, as reading `next` may start a new
    // construct in it.
    const std::string held = std::move(m_held);
    m_held.clear();
    bool nextTaken = false;

    if (held.size() >= 2 && held[1] == '#') {
        if (!m_numericDigits) {
            passRaw(held);  // "&#" or "&#x" without digits is text
        } else {
            // The decoded character goes through emitDecoded(), so "&#60;" is written as "&#x3C;"
            // for libxml2.
            passDecoded(utf8Of(referencedCodePoint(m_numericValue)));
            // A ';' after the digits belongs to the reference; any other next character is read
            // again.
            nextTaken = !atEnd && next == ';';
        }
        m_numericDigits = false;
        m_numericValue = 0;
    } else {
        const std::string_view name = std::string_view(held).substr(1);
        std::optional<std::string_view> value;
        if (!atEnd && next == ';') {
            // With ';' next, the name is looked up with it first, and the ';' is taken on a match.
            value = namedReference(std::string(name) + ";");
        }
        if (value) {
            passDecoded(*value);
            nextTaken = true;
        } else {
            // The longest name without ';' that the text starts with (HTML's legacy names).
            std::size_t length = name.size();
            // For held "&abcd" where "ab" is a known name without ';', "ab" is decoded and "cd"
            // written as it is.
            for (; length > 0; --length) {
                value = namedReference(name.substr(0, length));
                if (value) {
                    break;
                }
            }
            // `after` is the character past the matched part: a leftover letter of the name, or
            // `next`, or '\0' at the end of the page.
            const char after = length < name.size() ? name[length] : (atEnd ? '\0' : next);
            // In an attribute, "&amp=" or "&ampx" stays as written.
            if (!value || (m_referenceInAttribute && (after == '=' || isAsciiAlnum(after)))) {
                // Raw text goes through emitDecoded() too, so its '&' is written as "&#x26;" and
                // libxml2 reads no reference in it.
                passRaw(held);
            } else {
                passDecoded(*value);
                passRaw(name.substr(length));
            }
        }
    }
    // `next` was not part of the reference and is read again in the restored state: "&x<b>" writes
    // "&x" as text and still opens a tag at '<', and a quote after a reference in an attribute
    // still closes the value.
    if (!nextTaken && !atEnd) {
        step(next, out);
    }
}

}  // namespace mervosk::html
