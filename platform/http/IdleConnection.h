// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/tls/TlsSessions.h"

struct ssl_st;

namespace mervosk::http {

/// An open connection that carries no request, between the client that left it and the one that carries on with it
/// (IdleConnections): its socket, its TLS state when it has one, and where that state keeps its new sessions. Owns
/// them: what is never taken up again is closed with it.
class IdleConnection {
public:
    IdleConnection(int fd, ssl_st* ssl, TlsSessions::Slot slot) noexcept;
    ~IdleConnection();
    IdleConnection(IdleConnection&& other) noexcept;
    IdleConnection& operator=(IdleConnection&& other) noexcept;
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    int fd() const { return m_fd; }
    ssl_st* ssl() const { return m_ssl; }
    const TlsSessions::Slot& slot() const { return m_slot; }
    /// The caller owns the socket and the TLS state from now on.
    void handOver() noexcept;

private:
    int m_fd = -1;
    ssl_st* m_ssl = nullptr;
    TlsSessions::Slot m_slot;
};

/// Closes `fd` and frees `ssl` (either may be absent), without close_notify, and leaves both absent.
void closeConnection(int& fd, ssl_st*& ssl) noexcept;

}  // namespace mervosk::http
