// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/tls/TlsSessions.h"

#include <openssl/ssl.h>

#include "platform/text/AsciiCase.h"

namespace mervosk::http {
namespace {

int slotIndex() {
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

}  // namespace

std::string TlsSessions::keyOf(std::string_view host, std::uint16_t port, std::string_view route) {
    // The host's length first and the port's digits then: whatever the route holds, no two keys run together.
    std::string key = std::to_string(host.size());
    key.append(1, ':').append(text::asciiLower(host)).append(1, ':').append(std::to_string(port));
    key.append(1, ':').append(route);
    return key;
}

TlsSessions::~TlsSessions() {
    for (const auto& [key, session] : m_sessions) {
        SSL_SESSION_free(session);
    }
}

void TlsSessions::enable(SSL_CTX* context) {
    // Kept here, not in OpenSSL's own store, which only servers look sessions up in.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(context, &TlsSessions::taken);
}

void TlsSessions::attach(SSL* ssl, Slot& slot) {
    if (slot.sessions == nullptr || slotIndex() < 0) {
        return;
    }
    SSL_set_ex_data(ssl, slotIndex(), &slot);
    SSL_SESSION* kept = nullptr;
    {
        const std::lock_guard lock(slot.sessions->m_mutex);
        const auto found = slot.sessions->m_sessions.find(slot.key);
        if (found != slot.sessions->m_sessions.end() && SSL_SESSION_is_resumable(found->second) == 1) {
            kept = found->second;
            SSL_SESSION_up_ref(kept);
        }
    }
    if (kept != nullptr) {
        SSL_set_session(ssl, kept);
        SSL_SESSION_free(kept);
    }
}

void TlsSessions::retie(SSL* ssl, Slot* slot) {
    if (slotIndex() >= 0) {
        SSL_set_ex_data(ssl, slotIndex(), slot);
    }
}

int TlsSessions::taken(SSL* ssl, SSL_SESSION* session) {
    auto* slot = static_cast<Slot*>(SSL_get_ex_data(ssl, slotIndex()));
    if (slot == nullptr || slot->sessions == nullptr) {
        return 0;  // OpenSSL frees it
    }
    slot->sessions->keep(slot->key, session);
    return 1;
}

void TlsSessions::keep(const std::string& key, SSL_SESSION* session) {
    const std::lock_guard lock(m_mutex);
    SSL_SESSION*& kept = m_sessions[key];
    if (kept != nullptr) {
        SSL_SESSION_free(kept);
    }
    kept = session;
}

}  // namespace mervosk::http
