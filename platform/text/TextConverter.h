// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace mervosk::text {

/// One iconv conversion between two character sets named as iconv names them ("UTF-8", "CP936"), kept open
/// for many texts. Copy disabled.
class TextConverter {
public:
    /// Throws ConversionError when iconv knows either name not.
    TextConverter(const char* to, const char* from);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    /// Throws ConversionError, `what` and the byte position as its message, for input that cannot be converted.
    std::string convert(std::string_view input, const char* what);

    /// Like convert, but every byte that cannot be converted becomes `replacement` instead. Never throws
    /// ConversionError.
    std::string convertLossy(std::string_view input, std::string_view replacement);

private:
    /// Converts as far as it can; false when it stopped at input it cannot convert.
    bool convertInto(std::string& out, const char*& in, std::size_t& inLeft);

    iconv_t m_cd;
};

}  // namespace mervosk::text
