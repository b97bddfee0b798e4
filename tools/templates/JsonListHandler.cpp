// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/JsonListHandler.h"

#include <utility>

namespace mervosk::tools {
namespace {

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// The parser has read a string up to its closing quote, and nothing after it, when it reports the string.
bool JsonListHandler::string(std::string& value) {
    if (!m_inArray) {
        return wrongValue("字符串");
    }
    m_strings.push_back(std::move(value));
    m_afterLastValue = m_consumed;
    return true;
}

bool JsonListHandler::start_array(std::size_t) {
    if (m_inArray) {
        return wrongValue("数组");
    }
    m_inArray = true;
    m_afterLastValue = m_consumed;
    return true;
}

bool JsonListHandler::end_array() {
    m_inArray = false;
    return true;
}

bool JsonListHandler::parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    // `position` counts the bytes read, the faulty one included.
    const std::size_t offset = position == 0 ? 0 : position - 1;
    m_fault = Fault{offset >= m_text.size() ? Fault::Kind::EndOfText : Fault::Kind::Syntax, offset, {}};
    return false;
}

bool JsonListHandler::wrongValue(const char* found) {
    m_fault = Fault{m_inArray ? Fault::Kind::NotAString : Fault::Kind::NotAnArray, nextValueOffset(), found};
    return false;
}

// Only blanks and at most one comma stand between a string (or the opening bracket) and the next value:
// the parser has checked them already.
std::size_t JsonListHandler::nextValueOffset() const {
    std::size_t at = m_afterLastValue;
    while (at < m_text.size() && isJsonBlank(m_text[at])) {
        ++at;
    }
    if (at < m_text.size() && m_text[at] == ',') {
        ++at;
        while (at < m_text.size() && isJsonBlank(m_text[at])) {
            ++at;
        }
    }
    return at;
}

}  // namespace mervosk::tools
