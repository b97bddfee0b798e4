// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/tls/TlsErrorText.h"

#include <openssl/err.h>

namespace mervosk::http {

std::string tlsErrorText(const std::string& whenNone) {
    // Takes the earliest queued error and clears the rest, so a later call does not report errors
    // left over from this one.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return whenNone;
    }
    const char* reason = ERR_reason_error_string(code);
    // When OpenSSL has no reason text for the code, "error " followed by the decimal code is
    // returned.
    return reason != nullptr ? reason : "error " + std::to_string(code);
}

}  // namespace mervosk::http
