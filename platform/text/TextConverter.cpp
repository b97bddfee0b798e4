// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/TextConverter.h"

#include <cerrno>

#include "platform/text/Gbk.h"

namespace mervosk::text {

TextConverter::TextConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
        throw ConversionError(std::string("iconv cannot convert ") + from + " to " + to);
    }
}

TextConverter::~TextConverter() {
    iconv_close(m_cd);
}

bool TextConverter::convertInto(std::string& out, const char*& in, std::size_t& inLeft) {
    std::size_t used = out.size();
    out.resize(used + inLeft * 2 + 16);
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        // iconv's interface takes char** even for input it does not change.
        char* inPtr = const_cast<char*>(in);
        const std::size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        in = inPtr;
        used = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno != E2BIG) {
            out.resize(used);
            return false;
        }
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return true;
}

std::string TextConverter::convert(std::string_view input, const char* what) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every text
    std::string out;
    const char* in = input.data();
    std::size_t inLeft = input.size();
    if (!convertInto(out, in, inLeft)) {
        throw ConversionError(std::string(what) + " at byte " + std::to_string(input.size() - inLeft));
    }
    return out;
}

std::string TextConverter::convertLossy(std::string_view input, std::string_view replacement) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    const char* in = input.data();
    std::size_t inLeft = input.size();
    while (!convertInto(out, in, inLeft)) {
        out.append(replacement);
        ++in;
        --inLeft;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace mervosk::text
