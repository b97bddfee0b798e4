// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/AddressHost.h"

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"

namespace mervosk::submission {
namespace {

bool isSlash(char c) {
    return c == '/' || c == '\\';
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The host of what follows the slashes of an address: up to the path, query or fragment, after the last
// '@', before the port.
std::string hostOfAuthority(std::string_view rest) {
    std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return std::string(authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

std::string_view skipSlashes(std::string_view text) {
    while (!text.empty() && isSlash(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

std::optional<std::string> hostOfLink(std::string_view href) {
    // Browsers drop C0 controls and spaces around an address and tabs and line breaks within it.
    href = text::trimBlanks(href, text::kC0ControlsAndSpace);
    std::string address;
    address.reserve(href.size());
    for (const char c : href) {
        if (c != '\t' && c != '\n' && c != '\r') {
            address.push_back(c);
        }
    }
    std::string_view rest = address;
    if (rest.size() >= 2 && isSlash(rest[0]) && isSlash(rest[1])) {
        const std::string host = hostOfAuthority(skipSlashes(rest));
        return host.empty() ? std::nullopt : std::optional<std::string>(host);
    }
    if (rest.empty() || !isLetter(rest.front())) {
        return std::nullopt;
    }
    std::size_t colon = 0;
    while (colon < rest.size() && isSchemeChar(rest[colon])) {
        ++colon;
    }
    if (colon >= rest.size() || rest[colon] != ':') {
        return std::nullopt;
    }
    const std::string scheme = text::asciiLower(rest.substr(0, colon));
    rest.remove_prefix(colon + 1);
    // "http:page.html" and "http:/page.html" stay on the page's own site.
    if ((scheme != "http" && scheme != "https") || rest.size() < 2 || !isSlash(rest[0]) || !isSlash(rest[1])) {
        return std::nullopt;
    }
    const std::string host = hostOfAuthority(skipSlashes(rest));
    return host.empty() ? std::nullopt : std::optional<std::string>(host);
}

std::string hostOfTypedDomain(std::string_view typed) {
    // A domain typed or pasted may come with spaces of any width around it.
    std::string_view rest = text::trimBlanks(typed, text::kC0ControlsAndSpace, text::kWideSpaces);
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos && rest.find_first_of("/\\?#") >= scheme) {
        rest.remove_prefix(scheme + 3);
    }
    return hostOfAuthority(skipSlashes(rest));
}

}  // namespace mervosk::submission
