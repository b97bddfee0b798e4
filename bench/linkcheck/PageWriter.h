// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mervosk::bench {

/// Writes pages like those of statistics and whois sites: a head with styles and scripts, navigation, tables
/// of figures, Chinese and English text with character references, comments, forms, a footer of links;
/// somewhere in the body a link to (or a mention of) the domain. The same seed gives the same pages.
class PageWriter {
public:
    enum class Mention { Link, NofollowLink, Text, None };

    PageWriter(std::string domain, std::uint64_t seed);

    /// A page of about `bytes` bytes.
    std::string page(std::size_t bytes, Mention mention);
    /// A page of about `bytes` bytes handed out in pieces of at most `pieceBytes`, never held whole.
    void stream(std::uint64_t bytes, std::size_t pieceBytes, Mention mention,
                const std::function<void(std::string_view piece)>& sink);

private:
    std::string head();
    std::string section(int number);
    std::string tail(Mention mention);
    std::size_t pick(std::size_t count);
    std::string words(int count);

    std::string m_domain;
    std::uint64_t m_state;
};

}  // namespace mervosk::bench
