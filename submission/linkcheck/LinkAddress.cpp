// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkAddress.h"

#include <vector>

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"
#include "platform/text/HexDigit.h"

namespace mervosk::submission {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters, digits, '+', '-' and '.', the characters a scheme may hold after its first letter.
bool isSchemeChar(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && text::hexValue(text[i + 1]) >= 0 &&
            text::hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(text::hexValue(text[i + 1]) * 16 + text::hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The path with "." and ".." segments resolved; backslashes are slashes already.
std::string withoutDotSegments(std::string_view path) {
    // The segments are views into `path`, which must start with '/'. For example, "/a/b/../c/."
    // keeps a and c, and the final "." marks a directory, giving "/a/c/". Dot segments are also
    // recognised as "%2e" in any case.
    std::vector<std::string_view> segments;
    std::size_t at = 1;  // after the leading '/'
    bool endsInDirectory = false;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::string_view segment =
            path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        const bool last = slash == std::string_view::npos;
        const std::string lowered = text::asciiLower(segment);
        if (lowered == "." || lowered == "%2e") {
            endsInDirectory = last;
        } else if (lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e") {
            if (!segments.empty()) {
                segments.pop_back();
            }
            endsInDirectory = last;
        } else {
            segments.push_back(segment);
            endsInDirectory = false;
        }
        if (last) {
            break;
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string_view segment : segments) {
        out += '/';
        out += segment;
    }
    // A path that resolves to nothing, such as "/..", becomes "/", so the path is never empty.
    if (endsInDirectory || out.empty()) {
        out += '/';
    }
    return out;
}

// Splits what follows a path's start into path and query; the fragment is dropped.
void takePathAndQuery(std::string_view rest, LinkAddress& address, bool pathGiven) {
    // The fragment is cut first, so a '?' inside the fragment does not start a query.
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        address.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    } else if (pathGiven) {
        address.query.reset();
    }
    if (pathGiven) {
        address.path = withoutDotSegments(rest.empty() ? std::string_view("/") : rest);
    }
}

// An address from its authority on ("example.com:8080/a?b"); nothing without a host or with a bad port.
std::optional<LinkAddress> fromAuthority(std::string scheme, std::string_view rest) {
    // The authority ends at the first '/', '?' or '#'. Any user part up to the last '@' is
    // dropped, so "a@b@host" gives "host".
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    LinkAddress address;
    address.scheme = std::move(scheme);
    std::string_view port;
    // A bracketed IPv6 host keeps its brackets. Only a ':' may follow the closing bracket.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        address.host = std::string(authority.substr(0, close + 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            return std::nullopt;
        }
        port = after.empty() ? after : after.substr(1);
    } else {
        const std::size_t colon = authority.find(':');
        address.host = std::string(authority.substr(0, colon));
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    }
    if (address.host.empty()) {
        return std::nullopt;
    }
    // The port must be all digits. An empty port, as in "example.com:", means no port.
    for (const char c : port) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // Leading zeros are stripped, so "0080" becomes "80". Lengths over five digits are refused
    // before std::stoi runs, which keeps it from overflowing.
    while (port.size() > 1 && port.front() == '0') {
        port.remove_prefix(1);
    }
    if (port.size() > 5 || (!port.empty() && std::stoi(std::string(port)) > 65535)) {
        return std::nullopt;
    }
    const std::string_view ownPort = address.scheme == "https" ? "443" : "80";
    if (port != ownPort) {
        address.port = std::string(port);
    }
    address.path = "/";
    takePathAndQuery(rest, address, true);
    return address;
}

// Any number of leading slashes is skipped, so "///host/" is read as the authority "host".
std::string_view skipSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') {
        text.remove_prefix(1);
    }
    return text;
}

// `ref` against `base`: neither scheme nor authority of its own.
LinkAddress relativeTo(const LinkAddress& base, std::string_view ref) {
    LinkAddress address = base;
    if (ref.starts_with('/')) {
        takePathAndQuery(ref, address, true);
    } else if (ref.starts_with('?')) {
        takePathAndQuery(ref, address, false);
    } else if (ref.starts_with('#') || ref.empty()) {
        // the base itself
    } else {
        // The base path always contains '/'. With base "/dir/page.html" and reference
        // "other.html?x", the directory is "/dir/" and the result is "/dir/other.html" with query
        // "x".
        const std::string directory = base.path.substr(0, base.path.rfind('/') + 1);
        const std::size_t end = ref.find_first_of("?#");
        const std::string merged = directory + std::string(ref.substr(0, end));
        takePathAndQuery(merged + std::string(end == std::string_view::npos ? "" : ref.substr(end)), address, true);
    }
    return address;
}

}  // namespace

// The host is written as stored, brackets included for IPv6. The port appears only when it is not
// the scheme's own.
std::string LinkAddress::text() const {
    std::string out = scheme + "://" + host;
    if (!port.empty()) {
        out += ":" + port;
    }
    out += path;
    if (query) {
        out += "?" + *query;
    }
    return out;
}

bool LinkAddress::samePageAs(const LinkAddress& other) const {
    // Trailing slashes are dropped only down to one character, so the root path "/" stays "/".
    const auto pathOf = [](const LinkAddress& address) {
        std::string decoded = percentDecoded(address.path);
        while (decoded.size() > 1 && decoded.back() == '/') {
            decoded.pop_back();
        }
        return decoded;
    };
    const auto queryOf = [](const LinkAddress& address) {
        return address.query ? std::optional<std::string>(percentDecoded(*address.query)) : std::nullopt;
    };
    // The scheme and port compare exactly, since both were normalised when resolved. The host
    // compares after decoding and ASCII lower-casing.
    return scheme == other.scheme &&
           text::asciiLower(percentDecoded(host)) == text::asciiLower(percentDecoded(other.host)) &&
           port == other.port && pathOf(*this) == pathOf(other) && queryOf(*this) == queryOf(other);
}

std::optional<LinkAddress> resolveLink(std::string_view href, const std::optional<LinkAddress>& base, bool* fromBase) {
    if (fromBase) {
        *fromBase = false;
    }
    // Browsers drop C0 controls and spaces around an address and tabs and line breaks within it.
    href = text::trimBlanks(href, text::kC0ControlsAndSpace);
    std::string cleaned;
    cleaned.reserve(href.size());
    for (const char c : href) {
        if (c != '\t' && c != '\n' && c != '\r') {
            // Tabs and line breaks inside the address are removed, and a backslash becomes '/',
            // before the scheme is looked for.
            cleaned.push_back(c == '\\' ? '/' : c);
        }
    }
    std::string_view ref = cleaned;
    // A scheme is a letter followed by scheme characters up to ':'. Something like "page:1"
    // therefore counts as a scheme other than http or https and gives nothing. "a/b:c" has no
    // scheme and is resolved as a path.
    if (!ref.empty() && isLetter(ref.front())) {
        std::size_t colon = 0;
        while (colon < ref.size() && isSchemeChar(ref[colon])) {
            ++colon;
        }
        if (colon < ref.size() && ref[colon] == ':') {
            std::string scheme = text::asciiLower(ref.substr(0, colon));
            const std::string_view rest = ref.substr(colon + 1);
            if (scheme != "http" && scheme != "https") {
                return std::nullopt;
            }
            // Only the page's own scheme without "//" stays on the page.
            if (base && base->scheme == scheme && !rest.starts_with("//")) {
                if (fromBase) {
                    *fromBase = true;
                }
                return relativeTo(*base, rest);
            }
            return fromAuthority(std::move(scheme), skipSlashes(rest));
        }
    }
    if (ref.starts_with("//")) {
        // A protocol-relative address takes the base's scheme, or http when there is no base. It
        // never counts as from the base.
        return fromAuthority(base ? base->scheme : "http", skipSlashes(ref));
    }
    if (!base) {
        return std::nullopt;
    }
    if (fromBase) {
        *fromBase = true;
    }
    return relativeTo(*base, ref);
}

}  // namespace mervosk::submission
