// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkHeader.h"

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"
#include "submission/linkcheck/LinkRel.h"

namespace mervosk::submission {
namespace {

// Whether the parameters after a link's '>' (";rel=canonical; title=…") give it rel canonical.
bool paramsSayCanonical(std::string_view params) {
    // Parameters are split at each ';' and trimmed. Those without '=' or not named "rel" (any
    // case) are skipped.
    while (!params.empty()) {
        const std::size_t semicolon = params.find(';');
        const std::string_view param = text::trimBlanks(params.substr(0, semicolon), text::kSpaceTab);
        params = semicolon == std::string_view::npos ? std::string_view() : params.substr(semicolon + 1);
        const std::size_t equals = param.find('=');
        if (equals == std::string_view::npos ||
            text::asciiLower(text::trimBlanks(param.substr(0, equals), text::kSpaceTab)) != "rel") {
            continue;
        }
        std::string_view value = text::trimBlanks(param.substr(equals + 1), text::kSpaceTab);
        // Surrounding double quotes are removed only when both ends have one, so `"canonical"`
        // becomes `canonical`.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // The first rel parameter decides. A later rel on the same link is never looked at.
        return relIsCanonical(value);  // the first rel counts
    }
    return false;
}

}  // namespace

// Each link runs from its '<' to the next '>', then through its parameters to the next ',' outside
// quotes. The first link whose parameters say canonical is returned without its brackets.
std::optional<std::string> canonicalOfLinkHeader(std::string_view value) {
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t open = value.find('<', at);
        if (open == std::string_view::npos) {
            return std::nullopt;
        }
        const std::size_t close = value.find('>', open);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // The parameters run to the next ',' outside quotes.
        std::size_t end = close + 1;
        bool quoted = false;
        // Each '"' toggles quoting, so the comma in `title="a, b"` does not end the link.
        while (end < value.size() && (quoted || value[end] != ',')) {
            quoted = value[end] == '"' ? !quoted : quoted;
            ++end;
        }
        if (paramsSayCanonical(value.substr(close + 1, end - close - 1))) {
            return std::string(value.substr(open + 1, close - open - 1));
        }
        // Skips the comma to the next link. When `end` is at the value's end, `at` goes past it
        // and the loop stops.
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace mervosk::submission
