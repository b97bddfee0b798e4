// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/Route.h"

namespace mervosk::http {

// The base accepts every status without throwing.
void Route::answered(int /*status*/) const {}

// ProxyAuthFailed, Socks5NoAcceptableMethod, Socks5Reply and every site kind return false here, so
// those failures end the request instead of moving it to another proxy.
bool passesToNextProxy(FailureKind kind) {
    switch (kind) {
        case FailureKind::ProxyNotFound:
        case FailureKind::ProxyRefused:
        case FailureKind::ProxyUnreachable:
        case FailureKind::ProxyTimedOut:
        case FailureKind::ProxyConnectFailed:
        case FailureKind::ProxyClosed:
        case FailureKind::ProxyBadAnswer:
            return true;
        default:
            return false;
    }
}

}  // namespace mervosk::http
