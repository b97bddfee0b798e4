// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/IdleConnection.h"

#include <unistd.h>

#include <utility>

#include <openssl/ssl.h>

namespace mervosk::http {

void closeConnection(int& fd, ssl_st*& ssl) noexcept {
    if (ssl != nullptr) {
        // No close_notify: it could only wait on a peer we are leaving anyway. Marked as shut down all the same
        // (nothing is sent), or OpenSSL would take the session for a broken one and never resume it.
        SSL_set_shutdown(ssl, SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN);
        SSL_free(ssl);
        ssl = nullptr;
    }
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

IdleConnection::IdleConnection(int fd, ssl_st* ssl, TlsSessions::Slot slot) noexcept
    : m_fd(fd), m_ssl(ssl), m_slot(std::move(slot)) {}

IdleConnection::~IdleConnection() {
    closeConnection(m_fd, m_ssl);
}

IdleConnection::IdleConnection(IdleConnection&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_ssl(std::exchange(other.m_ssl, nullptr)),
      m_slot(std::move(other.m_slot)) {}

IdleConnection& IdleConnection::operator=(IdleConnection&& other) noexcept {
    if (this != &other) {
        closeConnection(m_fd, m_ssl);
        m_fd = std::exchange(other.m_fd, -1);
        m_ssl = std::exchange(other.m_ssl, nullptr);
        m_slot = std::move(other.m_slot);
    }
    return *this;
}

void IdleConnection::handOver() noexcept {
    m_fd = -1;
    m_ssl = nullptr;
}

}  // namespace mervosk::http
