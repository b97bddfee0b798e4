// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

namespace mervosk::http {

/// "ok" when the GET succeeds, otherwise the reason it failed; lets tables compare outcomes as text.
inline std::string attemptGet(HttpClient& client, std::string_view url) {
    try {
        client.get(url);
        return "ok";
    } catch (const HttpError& error) {
        return error.what();
    }
}

inline std::string attemptHead(HttpClient& client, std::string_view url) {
    try {
        client.head(url);
        return "ok";
    } catch (const HttpError& error) {
        return error.what();
    }
}

}  // namespace mervosk::http
