// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/CharsetLabel.h"

#include <algorithm>
#include <utility>

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"

namespace mervosk::html {
namespace {

// HTML's five whitespace characters; vertical tab is not among them.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Empty text gives false, so a prefix followed by nothing never matches.
bool allDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The labels pages use most, and the decoder a browser picks for each.
constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"gbk", "GB18030"},
    {"gb2312", "GB18030"},
    {"gb_2312", "GB18030"},
    {"gb_2312-80", "GB18030"},
    {"gb18030", "GB18030"},
    {"x-gbk", "GB18030"},
    {"chinese", "GB18030"},
    {"csgb2312", "GB18030"},
    {"csiso58gb231280", "GB18030"},
    {"iso-ir-58", "GB18030"},
    {"cp936", "GB18030"},
    {"windows-936", "GB18030"},
    {"big5", "BIG5-HKSCS"},
    {"big5-hkscs", "BIG5-HKSCS"},
    {"cn-big5", "BIG5-HKSCS"},
    {"csbig5", "BIG5-HKSCS"},
    {"x-x-big5", "BIG5-HKSCS"},
    {"shift_jis", "CP932"},
    {"shift-jis", "CP932"},
    {"sjis", "CP932"},
    {"x-sjis", "CP932"},
    {"ms_kanji", "CP932"},
    {"ms932", "CP932"},
    {"windows-31j", "CP932"},
    {"csshiftjis", "CP932"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"euc-kr", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"korean", "CP949"},
    {"windows-949", "CP949"},
    {"iso-8859-1", "CP1252"},
    {"iso8859-1", "CP1252"},
    {"latin1", "CP1252"},
    {"l1", "CP1252"},
    {"us-ascii", "CP1252"},
    {"ascii", "CP1252"},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"x-user-defined", "CP1252"},
};

}  // namespace

std::string iconvNameOfLabel(std::string_view label) {
    // Blanks are trimmed and ASCII is lowered first, so " UTF8 " finds "utf8" and gives "UTF-8".
    const std::string name = text::asciiLower(text::trimBlanks(label, text::kAsciiWhitespace));
    // An exact match against the table. The numbered families below are tried only when this
    // fails.
    for (const auto& [known, iconvName] : kLabels) {
        if (name == known) {
            return std::string(iconvName);
        }
    }
    // Families written with their number: windows-1250…1258 (cp125x), iso-8859-2…16.
    for (const std::string_view prefix : {"windows-", "cp", "x-cp"}) {
        // The start of substr is capped at the name's length, so a name shorter than the prefix
        // does not throw. The starts_with test then rejects it.
        const std::string_view rest = std::string_view(name).substr(std::min(prefix.size(), name.size()));
        // For example, "windows-1251" leaves "1251" and gives "CP1251", and "x-cp1250" gives
        // "CP1250". "windows-874" fails the four-digit test.
        if (name.starts_with(prefix) && rest.size() == 4 && rest.starts_with("125") && allDigits(rest)) {
            return "CP" + std::string(rest);
        }
    }
    // The bare "iso8859" prefix catches "iso885915". For "iso8859-2" it leaves "-2", which is not
    // all digits, but "iso8859-" has already matched.
    for (const std::string_view prefix : {"iso-8859-", "iso8859-", "iso_8859-", "iso8859"}) {
        const std::string_view rest = std::string_view(name).substr(std::min(prefix.size(), name.size()));
        // Two digits at most: a longer number names nothing and would not fit an int.
        if (name.starts_with(prefix) && !rest.empty() && rest.size() <= 2 && allDigits(rest)) {
            const int number = std::stoi(std::string(rest));
            // Only 2 to 16, without 12, give a name. "iso-8859-15" gives "ISO-8859-15" and
            // "iso-8859-02" gives "ISO-8859-2". Plain "iso-8859-1" is caught by the table first.
            if (number >= 2 && number <= 16 && number != 12) {
                return "ISO-8859-" + std::to_string(number);
            }
        }
    }
    return {};
}

std::string charsetOfContentType(std::string_view contentType) {
    // Everything before the first ';' is the media type and is skipped. Each later piece separated
    // by ';' is read as one parameter.
    std::size_t semicolon = contentType.find(';');
    while (semicolon != std::string_view::npos) {
        std::string_view rest = contentType.substr(semicolon + 1);
        const std::size_t next = rest.find(';');
        std::string_view parameter = text::trimBlanks(rest.substr(0, next), text::kAsciiWhitespace);
        // next is relative to rest, so its absolute position is semicolon + 1 + next.
        semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
        const std::size_t equals = parameter.find('=');
        // Pieces without '=' or with another name are passed over. The name is compared trimmed
        // and without regard to ASCII case, and the first charset parameter wins.
        if (equals == std::string_view::npos ||
            text::asciiLower(text::trimBlanks(parameter.substr(0, equals), text::kAsciiWhitespace)) != "charset") {
            continue;
        }
        std::string_view value = text::trimBlanks(parameter.substr(equals + 1), text::kAsciiWhitespace);
        // Quotes are removed only when the same mark opens and closes the value, so
        // charset='utf-8' gives utf-8. A lone quote stays in the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(text::trimBlanks(value, text::kAsciiWhitespace));
    }
    return {};
}

std::string charsetOfMetaContent(std::string_view content) {
    // The lowered copy serves only to find "charset" without regard to case. The value is cut from
    // content, so it keeps its own case.
    const std::string lowered = text::asciiLower(content);
    std::size_t position = 0;
    for (;;) {
        const std::size_t found = lowered.find("charset", position);
        if (found == std::string::npos) {
            return {};
        }
        // 7 is the length of "charset". Blanks may stand on either side of the '='.
        std::size_t i = found + 7;
        while (i < content.size() && isSpace(content[i])) {
            ++i;
        }
        if (i >= content.size() || content[i] != '=') {
            // For example, "charsetx=1" is skipped and the search goes on from just past it.
            position = found + 7;  // "charset" not followed by "=": look further
            continue;
        }
        ++i;
        while (i < content.size() && isSpace(content[i])) {
            ++i;
        }
        if (i >= content.size()) {
            return {};
        }
        // A quoted value runs to the next identical quote mark. If there is none, the result is
        // empty rather than the rest of the text.
        if (content[i] == '"' || content[i] == '\'') {
            const std::size_t end = content.find(content[i], i + 1);
            if (end == std::string_view::npos) {
                return {};
            }
            return std::string(content.substr(i + 1, end - i - 1));
        }
        std::size_t end = i;
        // An unquoted value ends at a blank, a ';' or the end; for example, "text/html; charset =
        // gb2312; x" gives "gb2312".
        while (end < content.size() && !isSpace(content[end]) && content[end] != ';') {
            ++end;
        }
        return std::string(content.substr(i, end - i));
    }
}

}  // namespace mervosk::html
