// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/PageDecoder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace mervosk::html {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Control characters other than tab, LF, FF and CR are refused by the parser.
bool isRefusedControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r';
}

// The length of a well-formed UTF-8 sequence starting at `s` (of `size` bytes); 0 when it is malformed;
// -1 when it is well-formed so far but cut off by the end.
int sequenceLength(const unsigned char* s, std::size_t size) {
    const unsigned char lead = s[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= size) {
            return -1;
        }
        const unsigned char c = s[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// U+FFFE and U+FFFF are not characters to the parser either.
bool isNonCharacter(const unsigned char* s, int length) {
    return length == 3 && s[0] == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF);
}

// Appends well-formed UTF-8 from `bytes` up to a cut-off sequence at the end, which it returns the length of.
std::size_t appendClean(std::string_view bytes, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    std::size_t runStart = 0;  // bytes since here are copied as they are
    while (i < size) {
        // Eight printable ASCII bytes at a time: most of a page.
        while (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, s + i, 8);
            constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
            if ((word & kHigh) != 0 || ((word - 0x2020202020202020ULL) & ~word & kHigh) != 0) {
                break;
            }
            i += 8;
        }
        if (i >= size) {
            break;
        }
        const unsigned char c = s[i];
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        if (c < 0x80) {
            if (!isRefusedControl(c)) {
                ++i;
                continue;
            }
            out.append(bytes.substr(runStart, i - runStart)).append(kReplacement);
            runStart = ++i;
            continue;
        }
        // The common two- and three-byte characters (Chinese among them) without the full check.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < size && (s[i + 1] & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE) && i + 2 < size && (s[i + 1] & 0xC0) == 0x80 &&
            (s[i + 2] & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        const int length = sequenceLength(s + i, size - i);
        if (length < 0) {
            out.append(bytes.substr(runStart, i - runStart));
            return size - i;
        }
        if (length == 0 || isNonCharacter(s + i, length)) {
            // One U+FFFD for the lead byte and each byte that continued it well.
            std::size_t bad = 1;
            while (length == 0 && i + bad < size && bad < 4 && s[i + bad] >= 0x80 && s[i + bad] <= 0xBF &&
                   sequenceLength(s + i, bad + 1) < 0) {
                ++bad;
            }
            out.append(bytes.substr(runStart, i - runStart)).append(kReplacement);
            i += length == 0 ? bad : static_cast<std::size_t>(length);
            runStart = i;
            continue;
        }
        i += static_cast<std::size_t>(length);
    }
    out.append(bytes.substr(runStart, size - runStart));
    return 0;
}

}  // namespace

PageDecoder::PageDecoder(const std::string& encoding) : m_cd(kNoIconv) {
    if (encoding != "UTF-8") {
        m_cd = iconv_open("UTF-8", encoding.c_str());
        if (m_cd == kNoIconv) {
            throw std::runtime_error("iconv cannot read " + encoding);
        }
    }
}

PageDecoder::~PageDecoder() {
    if (m_cd != kNoIconv) {
        iconv_close(m_cd);
    }
}

void PageDecoder::decode(std::string_view bytes, std::string& out) {
    if (m_cd == kNoIconv) {
        decodeUtf8(bytes, out);
    } else {
        decodeIconv(bytes, out);
    }
}

void PageDecoder::finish(std::string& out) {
    if (!m_carry.empty()) {
        // What is left is the start of a character only; each of its bytes would start no other.
        m_carry.clear();
        out.append(kReplacement);
    }
    if (m_cd != kNoIconv) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
}

void PageDecoder::decodeUtf8(std::string_view bytes, std::string& out) {
    std::string joined;
    if (!m_carry.empty()) {
        joined = m_carry + std::string(bytes);
        bytes = joined;
    }
    const std::size_t left = appendClean(bytes, out);
    m_carry.assign(bytes.substr(bytes.size() - left));
}

void PageDecoder::decodeIconv(std::string_view bytes, std::string& out) {
    std::string input;
    if (!m_carry.empty()) {
        input = m_carry + std::string(bytes);
        m_carry.clear();
        bytes = input;
    }
    m_scratch.clear();
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    m_scratch.resize(inLeft * 3 + 16);
    while (inLeft > 0) {
        char* outPtr = m_scratch.data() + used;
        std::size_t outLeft = m_scratch.size() - used;
        char* inPtr = const_cast<char*>(in);  // iconv takes char** for input it does not change
        const std::size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        in = inPtr;
        used = m_scratch.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            m_scratch.resize(m_scratch.size() * 2);
        } else if (errno == EINVAL) {
            m_carry.assign(in, inLeft);  // a character cut off by the end of the piece
            break;
        } else {
            // A byte that starts no character: replace it and read on from the next.
            if (m_scratch.size() - used < kReplacement.size()) {
                m_scratch.resize(m_scratch.size() * 2);
            }
            m_scratch.replace(used, kReplacement.size(), kReplacement);
            used += kReplacement.size();
            ++in;
            --inLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    m_scratch.resize(used);
    appendClean(m_scratch, out);
}

}  // namespace mervosk::html
