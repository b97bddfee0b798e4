// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace mervosk::html {

/// Turns a page's bytes, piece by piece, into UTF-8 that an HTML parser takes without complaint: bytes the
/// encoding cannot read become U+FFFD, as do NUL and the control characters that are not blanks. A
/// character split between pieces is put together, so the output does not depend on how the bytes were
/// split. Copy disabled.
class PageDecoder {
public:
    /// `encoding` is an iconv name; "UTF-8" is read without iconv. Throws std::runtime_error when iconv
    /// does not know the name.
    explicit PageDecoder(const std::string& encoding);
    ~PageDecoder();
    PageDecoder(const PageDecoder&) = delete;
    PageDecoder& operator=(const PageDecoder&) = delete;

    /// Appends the text of `bytes` to `out`; a character not complete at the end waits for the next piece.
    void decode(std::string_view bytes, std::string& out);
    /// Appends what is left: a character that never completed becomes U+FFFD.
    void finish(std::string& out);

private:
    void decodeUtf8(std::string_view bytes, std::string& out);
    void decodeIconv(std::string_view bytes, std::string& out);

    iconv_t m_cd;           // (iconv_t)-1 for UTF-8
    std::string m_carry;    // the start of a character whose end has not come
    std::string m_scratch;  // iconv output, before it is cleaned
};

}  // namespace mervosk::html
