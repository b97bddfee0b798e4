// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervosk::submission {

/// An http or https address as a browser has resolved it: the host as written (not yet comparable), the
/// path with its dot segments resolved, no fragment.
struct LinkAddress {
    std::string scheme;  ///< "http" or "https"
    std::string host;    ///< as written, without user part and port
    std::string port;    ///< digits; empty for none or the scheme's own
    std::string path;    ///< from its '/', never empty
    std::optional<std::string> query;

    /// The address written out: "http://host:port/path?query".
    std::string text() const;
    /// Whether both name the same page: scheme, host (case and percent-escapes aside) and port, and path
    /// and query with percent-escapes decoded and a trailing '/' ignored.
    bool samePageAs(const LinkAddress& other) const;
};

/// Where `href` leads, resolved against `base` as browsers resolve it: a scheme with "//" or another scheme
/// than the base's ("https:example.com/" on an http page) starts anew; the base's own scheme without "//"
/// ("http:page.html"), a path, a query or a fragment stay on the base. Blanks around and line breaks within
/// are dropped, a backslash counts as a slash; "//host/" without base is taken as http. Nothing when it leads
/// nowhere over http or https (mailto:, javascript:, ftp:…, no host, a bad port, a path without base).
/// `fromBase`, when given, is told whether the host is the base's (a path, query or fragment only).
std::optional<LinkAddress> resolveLink(std::string_view href, const std::optional<LinkAddress>& base,
                                       bool* fromBase = nullptr);

}  // namespace mervosk::submission
