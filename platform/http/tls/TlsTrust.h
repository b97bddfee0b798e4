// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <string>

struct ssl_ctx_st;

namespace mervosk::http {

/// The certificates a client trusts, with the TLS settings every connection uses: the system's trusted
/// certificates, plus those of a PEM file when given; TLS 1.2 at least; the peer always verified.
/// Loading the system's bundle is slow, so a run loads it once and its clients share it; after loading,
/// it is only read, from any number of threads.
class TlsTrust {
public:
    /// Throws HttpError when the certificates cannot be loaded.
    static std::shared_ptr<const TlsTrust> load(const std::string& caFile = {});

    ~TlsTrust();
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    /// For SSL_new; OpenSSL counts its own references, so sharing it between threads is safe.
    ssl_ctx_st* context() const { return m_context; }

private:
    explicit TlsTrust(ssl_ctx_st* context) : m_context(context) {}

    ssl_ctx_st* m_context;
};

}  // namespace mervosk::http
