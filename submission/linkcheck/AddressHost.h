// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervosk::submission {

/// The host a link's address leads to, as written (not yet comparable): of an absolute http or https
/// address with any port ("http://example.com:8080/x"), or of a protocol-relative one ("//example.com/").
/// The real host, after any user part ("http://example.com@other.test/" leads to other.test). Blanks
/// around and line breaks within are dropped, and a backslash counts as a slash, as browsers do. Nothing
/// for a relative address or another scheme (mailto:, javascript:, ftp:…).
std::optional<std::string> hostOfLink(std::string_view href);

/// The host in a domain as the user typed it: blanks around it, a scheme, a user part, a path, a query and
/// a port are dropped ("  http://www.Example.com:8080/a " gives "www.Example.com"). May be empty.
std::string hostOfTypedDomain(std::string_view typed);

}  // namespace mervosk::submission
