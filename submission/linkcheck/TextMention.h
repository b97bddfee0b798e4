// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::submission {

/// Looks for a domain standing in a text that arrives in pieces, as a whole name: not part of a longer host
/// name. A letter, digit or '-' right before or after it, or a '.' and such a character, continue the name
/// ("mail.example.com", "notexample.com", "example.com.cn" do not count); a "www." right before it does not
/// ("www.example.com" counts). ASCII letters compare without regard to case. Keeps only a short tail of the
/// text between pieces.
class TextMention {
public:
    /// `forms` are the ways the domain may be written, in lower case ("example.com", "例子.中国"); none empty.
    explicit TextMention(std::vector<std::string> forms);

    /// The next piece of text; it runs on from the last one.
    void feed(std::string_view text);
    /// The text before and after do not run together.
    void breakText();

    bool found() const { return m_found; }

private:
    void search(bool atEnd);
    bool standsAlone(std::size_t at, std::size_t length, bool atEnd) const;

    std::vector<std::string> m_forms;
    std::size_t m_longest = 0;
    std::string m_text;            // the tail of the text, lower case
    std::size_t m_searchFrom = 0;  // earlier places in m_text have been judged
    bool m_found = false;
};

}  // namespace mervosk::submission
