// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/tls/TlsTrust.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "platform/http/HttpError.h"
#include "platform/http/tls/TlsErrorText.h"
#include "platform/http/tls/TlsSessions.h"

namespace mervosk::http {

std::shared_ptr<const TlsTrust> TlsTrust::load(const std::string& caFile) {
    ERR_clear_error();
    SSL_CTX* raw = SSL_CTX_new(TLS_client_method());
    if (raw == nullptr) {
        throw HttpError({.kind = FailureKind::TlsSetup, .detail = tlsErrorText("unknown error")});
    }
    std::shared_ptr<const TlsTrust> trust(new TlsTrust(raw));
    const bool loaded = SSL_CTX_set_default_verify_paths(raw) == 1 &&
                        (caFile.empty() || SSL_CTX_load_verify_locations(raw, caFile.c_str(), nullptr) == 1);
    if (!loaded) {
        throw HttpError(
            {.kind = FailureKind::TrustUnloadable, .file = caFile, .detail = tlsErrorText("unknown error")});
    }
    SSL_CTX_set_verify(raw, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_min_proto_version(raw, TLS1_2_VERSION);
    // A server that closes without close_notify ends a body the way a plain close does.
    SSL_CTX_set_options(raw, SSL_OP_IGNORE_UNEXPECTED_EOF);
    TlsSessions::enable(raw);
    return trust;
}

TlsTrust::~TlsTrust() {
    SSL_CTX_free(m_context);
}

}  // namespace mervosk::http
