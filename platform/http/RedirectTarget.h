// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

#include "platform/http/UrlParts.h"

namespace mervosk::http {

/// The address a Location value points to, resolved against the address it came from (RFC 3986 §5.2):
/// absolute ("http://h/x"), scheme-relative ("//h/x"), absolute path ("/x"), query ("?q") or relative
/// path ("x", "../x"), dot segments removed, a fragment dropped. GBK bytes in and out.
/// An address with a scheme comes back as it is; the caller judges the scheme.
std::string resolveLocation(const UrlParts& base, std::string_view location);

/// The scheme of an absolute address in lower case ("http", "ftp"); empty when it has none.
std::string schemeOf(std::string_view address);

}  // namespace mervosk::http
