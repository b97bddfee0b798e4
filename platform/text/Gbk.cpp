// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace mervosk::text {
namespace {

// One iconv descriptor per conversion call, closed on every path.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw ConversionError(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~IconvHandle() { iconv_close(m_cd); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    std::string convert(std::string_view input, const char* what) {
        std::string out;
        out.resize(input.size() * 2 + 16);
        // iconv's interface takes char** even for input it does not change.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t used = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            used = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            throw ConversionError(std::string(what) + " at byte " + std::to_string(input.size() - inLeft));
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    return IconvHandle("CP936", "UTF-8").convert(utf8, "character not representable in GBK");
}

std::string gbkToUtf8(std::string_view gbk) {
    if (gbk.empty()) {
        return {};
    }
    return IconvHandle("UTF-8", "CP936").convert(gbk, "invalid GBK text");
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
