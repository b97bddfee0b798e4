// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/CodePage.h"

#include <iconv.h>

namespace mervosk::text {

std::string codePageCharset(std::uint16_t codePage) {
    if (codePage == 0) {
        return {};
    }
    const std::string name = codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage);
    const iconv_t probe = iconv_open("UTF-8", name.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    iconv_close(probe);
    return name;
}

}  // namespace mervosk::text
