// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ProxyLines.h"

#include "platform/http/routes/ProxyFormatError.h"
#include "platform/text/Blanks.h"
#include "submission/ProxyListError.h"

namespace mervosk::submission {
std::vector<ProxyLine> proxyLineTexts(std::string_view text) {
    std::vector<ProxyLine> lines;
    int number = 0;
    // Each pass cuts one line off the front. A text ending in LF leaves an empty rest, which ends
    // the loop, so no blank line is counted after it.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // CR is trimmed with the blanks, so a CR LF text reads the same as an LF one.
        const std::string_view line = text::trimBlanks(text.substr(0, end), text::kSpaceTabCr);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and "#" lines are skipped, so numbers stay those of the text: for
        // "a\n\n#b\nc" the kept lines are numbered 1 and 4.
        ++number;
        if (!line.empty() && line.front() != '#') {
            lines.push_back({number, std::string(line)});
        }
    }
    return lines;
}

std::vector<std::string> proxyLines(std::string_view text) {
    std::vector<std::string> proxies;
    for (ProxyLine& line : proxyLineTexts(text)) {
        try {
            http::parseProxy(line.text);
        } catch (const http::ProxyFormatError& e) {
            // Gives the line's number in the text, not its place among the proxies, so the user
            // can find it in the file or field.
            throw ProxyListError("第 " + std::to_string(line.number) + " 行：" + e.what(), line.number, e.what());
        }
        proxies.push_back(std::move(line.text));
    }
    return proxies;
}

std::vector<http::Proxy> checkedProxies(const std::vector<std::string>& proxies) {
    std::vector<http::Proxy> parsed;
    parsed.reserve(proxies.size());
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        try {
            parsed.push_back(http::parseProxy(proxies[i]));
        } catch (const http::ProxyFormatError& e) {
            // Places are counted from 1 over the given list: a failure of the third entry gives
            // place 3.
            const int place = static_cast<int>(i) + 1;
            throw ProxyListError("第 " + std::to_string(place) + " 个代理：" + e.what(), place, e.what());
        }
    }
    return parsed;
}

}  // namespace mervosk::submission
