// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/UrlParts.h"

#include <algorithm>

#include "platform/http/HttpError.h"
#include "platform/text/Gbk.h"

namespace mervosk::http {
namespace {

// Backslashes become slashes and the fragment goes; both scans step over GBK double-byte characters,
// whose second byte may be 0x5C.
std::string normalise(std::string_view address) {
    // A byte whose gbkCharLength is 2 is copied with the next byte untouched, so a 0x5C or '#'
    // there neither becomes "/" nor ends the address; a lead byte at the very end is handled
    // alone. Example: "a\b#c" becomes "a/b".
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size();) {
        const auto lead = static_cast<unsigned char>(address[i]);
        const std::size_t length = text::gbkCharLength(lead);
        if (length == 2 && i + 1 < address.size()) {
            out.append(address.substr(i, 2));
            i += 2;
            continue;
        }
        if (lead == '#') {
            break;
        }
        out.push_back(lead == '\\' ? '/' : static_cast<char>(lead));
        ++i;
    }
    return out;
}

// Only ASCII digits pass; leading zeros are stripped and at most six digits read, so the value
// cannot overflow: "0080" is 80, "000" and "65536" are out of range, "8a" is not a number.
std::uint16_t parsePort(std::string_view digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        throw HttpError(FailureKind::PortNotNumber);
    }
    const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
    digits.remove_prefix(significant);
    unsigned value = 0;
    for (const char c : digits.substr(0, 6)) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535 || digits.size() > 5) {
        throw HttpError(FailureKind::PortOutOfRange);
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

// "[::1]" becomes "::1"; any other host is returned as it is.
std::string UrlParts::resolvableHost() const {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

// "/a?b=c" gives "/a"; without "?" the whole target is the path.
std::string_view UrlParts::path() const {
    const std::string_view whole = target;
    return whole.substr(0, whole.find('?'));
}

UrlParts splitUrl(std::string_view gbkAddress) {
    const std::string address = normalise(gbkAddress);
    const std::size_t schemeEnd = address.find("://");
    // "://h" has an empty scheme and is refused with the same kind as an address without "://".
    if (schemeEnd == std::string::npos || schemeEnd == 0) {
        throw HttpError(FailureKind::AddressNoSchemeOrHost);
    }
    UrlParts parts;
    parts.scheme = address.substr(0, schemeEnd);

    const std::size_t hostStart = schemeEnd + 3;
    // The host runs to the first "/" after "://"; the target keeps that slash and stays "/" when
    // there is none.
    const std::size_t slash = address.find('/', hostStart);
    const std::string_view hostAndPort =
        std::string_view(address).substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (slash != std::string::npos) {
        parts.target = address.substr(slash);
    }

    // An IPv6 literal keeps its colons inside the brackets.
    std::size_t colon = std::string_view::npos;
    // For "[::1]:8080" the ']' is at 4 and the colon at 5, giving host "[::1]" and port 8080; any
    // other byte after ']' is a bad port; with no ']' or nothing after it, the whole text is the
    // host.
    if (!hostAndPort.empty() && hostAndPort.front() == '[') {
        const std::size_t close = hostAndPort.find(']');
        if (close != std::string_view::npos && close + 1 < hostAndPort.size()) {
            if (hostAndPort[close + 1] != ':') {
                throw HttpError(FailureKind::PortNotNumber);
            }
            colon = close + 1;
        }
    } else {
        colon = hostAndPort.find(':');
    }
    parts.host = std::string(hostAndPort.substr(0, colon));
    if (parts.host.empty()) {
        throw HttpError(FailureKind::AddressNoHost);
    }
    if (colon != std::string_view::npos) {
        // A colon with nothing after it gives parsePort no digits: PortNotNumber.
        parts.port = parsePort(hostAndPort.substr(colon + 1));
        parts.portGiven = true;
    }
    return parts;
}

}  // namespace mervosk::http
