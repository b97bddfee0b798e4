// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/http/Proxy.h"

namespace mervosk::submission {

/// The proxies of a text with one a line (a proxy file, the settings window's field): blanks around each dropped,
/// blank lines and lines whose first non-blank character is "#" skipped (a "#" later in a line is part of it,
/// as a password may hold one). Each is checked; throws ProxyListError with the line number of the first that
/// cannot be used. Lines end in LF or CR LF.
std::vector<std::string> proxyLines(std::string_view text);

/// Every proxy of a run's settings, read (http::parseProxy); throws ProxyListError with the place of the first
/// that cannot be used.
std::vector<http::Proxy> checkedProxies(const std::vector<std::string>& proxies);

}  // namespace mervosk::submission
