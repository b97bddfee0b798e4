// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace mervosk::text {

/// Space and tab: the blanks around the words and values of an HTTP head, a robots.txt line, a Link header.
inline constexpr std::string_view kSpaceTab = " \t";
/// Space, tab and CR: the blanks around a line of a text already split at LF.
inline constexpr std::string_view kSpaceTabCr = " \t\r";
/// Space, tab, CR and LF.
inline constexpr std::string_view kSpaceTabLineEnds = " \t\r\n";
/// HTML's ASCII whitespace: space, tab, LF, FF and CR.
inline constexpr std::string_view kAsciiWhitespace = " \t\n\f\r";
/// Every C0 control (NUL included) and space: what browsers drop around an address.
inline constexpr std::string_view kC0ControlsAndSpace{
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F ",
    33};
/// The UTF-8 of U+00A0 (no-break space) and U+3000 (ideographic space), which come along with pasted text.
inline constexpr std::array<std::string_view, 2> kWideSpaces{"\xC2\xA0", "\xE3\x80\x80"};

/// `text` without the bytes of `blanks` at either end: a view into `text`, empty when every byte is a blank.
std::string_view trimBlanks(std::string_view text, std::string_view blanks);

/// `text` without, at either end, the bytes of `blanks` and the whole sequences of `wideBlanks` (UTF-8 of blanks
/// beyond ASCII), in any mix; a sequence cut short is kept. A view into `text`.
std::string_view trimBlanks(std::string_view text, std::string_view blanks,
                            std::span<const std::string_view> wideBlanks);

}  // namespace mervosk::text
