// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/Gbk.h"

#include "platform/text/TextConverter.h"

namespace mervosk::text {
namespace {

// ASCII is the same in UTF-8 and GBK; most addresses are ASCII, and opening iconv costs more than the request.
bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    return TextConverter("CP936", "UTF-8").convert(utf8, "character not representable in GBK");
}

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) {
        return std::string(gbk);
    }
    return TextConverter("UTF-8", "CP936").convert(gbk, "invalid GBK text");
}

std::string gbkToReadableUtf8(std::string_view gbk) {
    try {
        return gbkToUtf8(gbk);
    } catch (const ConversionError&) {
        std::string out;
        for (const char c : gbk) {
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        }
        return out;
    }
}

}  // namespace mervosk::text
