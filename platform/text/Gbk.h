// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace mervosk::text {

/// Thrown when a text cannot be converted: a character GBK cannot hold, or bytes that are not valid input.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// UTF-8 to GBK (code page 936). Throws ConversionError for a character GBK has no code for
/// or for invalid UTF-8. An empty text gives an empty text.
std::string utf8ToGbk(std::string_view utf8);

/// GBK (code page 936) to UTF-8. Throws ConversionError for a byte sequence that is not GBK.
std::string gbkToUtf8(std::string_view gbk);

/// GBK bytes from the wire as UTF-8 for the user: like gbkToUtf8, but when they are not GBK, every byte
/// outside ASCII becomes "?". Never throws ConversionError.
std::string gbkToReadableUtf8(std::string_view gbk);

/// Length in bytes of the GBK character that starts with byte `lead`: 2 for a lead byte 0x81..0xFE, else 1.
/// Lets byte scanners stay on character boundaries.
inline std::size_t gbkCharLength(unsigned char lead) {
    return (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
}

}  // namespace mervosk::text
