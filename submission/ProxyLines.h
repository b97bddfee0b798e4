// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/http/routes/Proxy.h"

namespace mervosk::submission {

/// One proxy's line of a text, and its number (from 1).
struct ProxyLine {
    int number;
    std::string text;
};

/// The lines of a text that stand for proxies, unchecked: blanks around each dropped, blank lines and lines whose
/// first non-blank character is "#" skipped. Lines end in LF or CR LF.
std::vector<ProxyLine> proxyLineTexts(std::string_view text);

/// The proxies of a text with one a line (a proxy file, the settings window's field), as proxyLineTexts finds them
/// (a "#" later in a line is part of it, as a password may hold one). Each is checked; throws ProxyListError with
/// the line number of the first that cannot be used.
std::vector<std::string> proxyLines(std::string_view text);

/// Every proxy of a run's settings, read (http::parseProxy); throws ProxyListError with the place of the first
/// that cannot be used.
std::vector<http::Proxy> checkedProxies(const std::vector<std::string>& proxies);

}  // namespace mervosk::submission
