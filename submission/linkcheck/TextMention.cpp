// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/TextMention.h"

#include <algorithm>
#include <utility>

namespace mervosk::submission {
namespace {

// Characters of a host name's labels.
bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Looking back from a form, these many characters decide: "Xwww." at most.
constexpr std::size_t kContextBefore = 5;
// Looking ahead: ".X" at most.
constexpr std::size_t kContextAfter = 2;

}  // namespace

TextMention::TextMention(std::vector<std::string> forms) : m_forms(std::move(forms)) {
    for (const std::string& form : m_forms) {
        m_longest = std::max(m_longest, form.size());
    }
}

void TextMention::feed(std::string_view text) {
    if (m_found || m_forms.empty()) {
        return;
    }
    const std::size_t start = m_text.size();
    m_text.append(text);
    std::transform(m_text.begin() + static_cast<std::ptrdiff_t>(start), m_text.end(),
                   m_text.begin() + static_cast<std::ptrdiff_t>(start),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    search(false);
}

void TextMention::breakText() {
    if (m_found || m_forms.empty()) {
        return;
    }
    search(true);
    m_text.clear();
    m_searchFrom = 0;
}

void TextMention::search(bool atEnd) {
    // A place is judged once the characters after any form there are known, or at the end.
    const std::size_t needed = m_longest + kContextAfter;
    const std::size_t limit = atEnd ? m_text.size() : (m_text.size() >= needed ? m_text.size() - needed + 1 : 0);
    if (limit > m_searchFrom) {
        for (const std::string& form : m_forms) {
            for (std::size_t at = m_text.find(form, m_searchFrom); at != std::string::npos && at < limit;
                 at = m_text.find(form, at + 1)) {
                if (standsAlone(at, form.size(), atEnd)) {
                    m_found = true;
                    return;
                }
            }
        }
        m_searchFrom = limit;
    }
    // Keep what later places need to look back on.
    const std::size_t keepFrom = m_searchFrom > kContextBefore ? m_searchFrom - kContextBefore : 0;
    if (keepFrom > 0) {
        m_text.erase(0, keepFrom);
        m_searchFrom -= keepFrom;
    }
}

bool TextMention::standsAlone(std::size_t at, std::size_t length, bool atEnd) const {
    const std::string_view text = m_text;
    const std::size_t end = at + length;
    if (end < text.size()) {
        if (isLabelChar(text[end])) {
            return false;
        }
        if (text[end] == '.' && end + 1 < text.size() && isLabelChar(text[end + 1])) {
            return false;
        }
    } else if (!atEnd) {
        return false;  // cannot happen: places are judged with their context known
    }
    if (at == 0) {
        return true;
    }
    if (isLabelChar(text[at - 1])) {
        return false;
    }
    if (text[at - 1] != '.' || at < 2 || !isLabelChar(text[at - 2])) {
        return true;
    }
    // A label before the dot makes a longer name, except a "www." that starts one.
    return at >= 4 && text.substr(at - 4, 3) == "www" &&
           (at == 4 || (!isLabelChar(text[at - 5]) && text[at - 5] != '.'));
}

}  // namespace mervosk::submission
