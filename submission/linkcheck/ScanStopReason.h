// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::html {
class HtmlScanError;
}

namespace mervosk::submission {

/// Why a page's scan stopped, in words for the user ("页面中同时打开的元素超过 20 个").
std::string scanStopReason(const html::HtmlScanError& error);

}  // namespace mervosk::submission
