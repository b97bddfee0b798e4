// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/http/FailureText.h"
#include "platform/http/HttpClient.h"

namespace mervosk::http {

/// How tests show a failure that differs from the one expected.
inline void PrintTo(const Failure& f, std::ostream* os) {
    *os << "kind " << static_cast<int>(f.kind) << " \"" << failureText(f) << "\" (status " << f.status
        << ", location \"" << f.location << "\", scheme \"" << f.scheme << "\", file \"" << f.file << "\", detail \""
        << f.detail << "\")";
}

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
