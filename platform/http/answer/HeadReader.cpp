// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/answer/HeadReader.h"

#include <utility>
#include <vector>

#include "platform/http/HttpError.h"
#include "platform/http/Outcome.h"
#include "platform/text/Blanks.h"

namespace mervosk::http {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded to lower case, so `lowerWord` must already be given in lower case.
bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// Calls `each` with every trimmed, non-empty element of a comma-separated value.
template <class Each>
void forEachElement(std::string_view value, Each each) {
    // Empty elements are skipped: " a, ,b" yields "a" and then "b".
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view element = text::trimBlanks(value.substr(0, comma), text::kSpaceTab);
        if (!element.empty()) {
            each(element);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        value.remove_prefix(comma + 1);
    }
}

// NUL and a CR inside a line are not allowed in a value and could end a line elsewhere: they become spaces.
std::string cleanValue(std::string_view raw) {
    const std::string_view trimmed = text::trimBlanks(raw, text::kSpaceTab);
    // Values without NUL or CR are returned after trimming alone, with no character-by-character
    // pass.
    if (trimmed.find_first_of(std::string_view("\0\r", 2)) == std::string_view::npos) {
        return std::string(trimmed);
    }
    std::string value(trimmed);
    for (char& c : value) {
        if (c == '\0' || c == '\r') {
            c = ' ';
        }
    }
    // The value is trimmed again because the spaces that replaced NUL or CR may now stand at
    // either end.
    return std::string(text::trimBlanks(value, text::kSpaceTab));
}

// `name` points into HeadReader's m_text, so fields must be used before that text changes; `value`
// is an owned copy.
struct Field {
    std::string_view name;
    std::string value;
};

// Splits the head after its status line into fields; a line starting with blanks continues the field
// before it (obsolete folding), or is skipped when there is none.
std::vector<Field> splitFields(std::string_view rest) {
    std::vector<Field> fields;
    fields.reserve(16);
    // Tells whether a folded line may extend the field before it; it is false at the start and
    // after a skipped line.
    bool continuable = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // When there is no LF, the rest of the text is the last line.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The empty line ends the head, and anything after it is not read as fields.
        if (line.empty()) {
            break;
        }
        if (isBlank(line.front())) {
            if (continuable) {
                const std::string more = cleanValue(line);
                if (!more.empty()) {
                    // A folded line joins the value with a single space: "a" followed by "  b"
                    // gives "a b".
                    fields.back().value.append(fields.back().value.empty() ? "" : " ").append(more);
                }
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::string_view name = colon == std::string_view::npos
                                          ? std::string_view()
                                          : text::trimBlanks(line.substr(0, colon), text::kSpaceTab);
        // A line without a colon or with an empty name is skipped and stops any folding onto the
        // field before it.
        if (name.empty()) {
            continuable = false;
            continue;
        }
        fields.push_back(Field{name, cleanValue(line.substr(colon + 1))});
        continuable = true;
    }
    return fields;
}

}  // namespace

// Example: "HTTP/1.1 200 OK" gives 200, "http/1 404" gives 404, "HTTP/2 200" and "HTTP/1.1 2000"
// give nothing.
std::optional<int> parseStatusLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    line = text::trimBlanks(line, text::kSpaceTab);
    if (line.size() < 5 || !equalsNoCase(line.substr(0, 5), "http/")) {
        return std::nullopt;
    }
    line.remove_prefix(5);
    // HTTP/1, HTTP/1.0, HTTP/1.1 and the like; another major version is another protocol.
    if (line.empty() || line.front() != '1') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    if (!line.empty() && line.front() == '.') {
        line.remove_prefix(1);
        if (line.empty() || !isDigit(line.front())) {
            return std::nullopt;
        }
        while (!line.empty() && isDigit(line.front())) {
            line.remove_prefix(1);
        }
    }
    if (line.empty() || !isBlank(line.front())) {
        return std::nullopt;
    }
    line = text::trimBlanks(line, text::kSpaceTab);
    // Exactly three digits are needed: a fourth digit right after them makes the line unreadable.
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]) ||
        (line.size() > 3 && isDigit(line[3]))) {
        return std::nullopt;
    }
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// The guard decides how many bytes belong to the head and limits each line; the cap check comes
// before appending and counts the interim heads already read.
std::size_t HeadReader::feed(std::string_view bytes) {
    if (m_done) {
        return 0;
    }
    const std::size_t taken = m_guard.scan(bytes);
    if (m_earlier + m_text.size() + taken > headLimit) {
        throw HttpError(FailureKind::HeadTooLarge);
    }
    m_text.append(bytes.substr(0, taken));
    // The status line is checked as soon as it ends, so a bad one fails before the rest of the
    // head arrives.
    if (!m_statusRead && m_guard.statusLineEnded()) {
        const std::optional<int> status =
            parseStatusLine(std::string_view(m_text).substr(0, m_guard.statusLineLength()));
        if (!status) {
            throw HttpError(FailureKind::BadStatusLine);
        }
        m_head.status = *status;
        m_statusRead = true;
    }
    if (m_guard.headEnded()) {
        parseFields();
        m_done = true;
    }
    return taken;
}

// m_earlier carries the bytes of every earlier head, so headLimit covers all the heads of one
// response together.
void HeadReader::next() {
    m_earlier += m_text.size();
    m_text.clear();
    m_guard.reset();
    m_statusRead = false;
    m_done = false;
    m_head = ResponseHead();
}

void HeadReader::parseFields() {
    // An LF is sure to exist here because the head ended; the fields start after the status line.
    const std::size_t statusEnd = m_text.find('\n');
    std::optional<std::uint64_t> length;
    bool conflicting = false;
    for (Field& field : splitFields(std::string_view(m_text).substr(statusEnd + 1))) {
        if (equalsNoCase(field.name, "location")) {
            m_head.location = std::move(field.value);
        } else if (equalsNoCase(field.name, "content-length")) {
            // Each comma-separated element counts and negative results are skipped; since `length`
            // persists across headers, "5, 5" agrees on 5 while "5" in one header and "6" in
            // another conflict.
            forEachElement(field.value, [&](std::string_view element) {
                const std::int64_t value = parseContentLength(element);
                if (value < 0) {
                    return;
                }
                conflicting = conflicting || (length && *length != static_cast<std::uint64_t>(value));
                length = static_cast<std::uint64_t>(value);
            });
            // The raw text of the last Content-Length header is kept regardless of what its
            // numbers gave.
            m_head.contentLength = std::move(field.value);
        } else if (equalsNoCase(field.name, "transfer-encoding")) {
            forEachElement(field.value, [&](std::string_view coding) {
                m_head.chunked = m_head.chunked || equalsNoCase(coding, "chunked");
            });
        } else if (equalsNoCase(field.name, "connection")) {
            // The whole trimmed value must be "close" in any case; one such header is enough and
            // later ones cannot clear it.
            m_head.connectionClose =
                m_head.connectionClose || equalsNoCase(text::trimBlanks(field.value, text::kSpaceTab), "close");
        } else if (equalsNoCase(field.name, "set-cookie")) {
            m_head.setCookies.push_back(std::move(field.value));
        } else if (equalsNoCase(field.name, "content-type")) {
            m_head.contentType = std::move(field.value);
        } else if (equalsNoCase(field.name, "content-encoding")) {
            m_head.contentEncoding = std::move(field.value);
        } else if (equalsNoCase(field.name, "x-robots-tag")) {
            m_head.robotsTags.push_back(std::move(field.value));
        } else if (equalsNoCase(field.name, "link")) {
            m_head.links.push_back(std::move(field.value));
        }
    }
    // When numbers conflict, bodyLength stays empty.
    m_head.conflictingLengths = conflicting;
    if (!conflicting) {
        m_head.bodyLength = length;
    }
}

}  // namespace mervosk::http
