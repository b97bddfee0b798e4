// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/RequestAttempt.h"

#include <algorithm>

namespace mervosk::http {
namespace {

constexpr Verdict kSites{Blame::Site, false};

// How a proxy that took an absolute-form request shows that it broke off, rather than the site being slow.
bool meansBrokenOff(FailureKind kind) {
    switch (kind) {
        case FailureKind::SendLost:
        case FailureKind::SendFailed:
        case FailureKind::Reset:
        case FailureKind::ReadFailed:
        case FailureKind::ClosedBeforeHead:
            return true;
        default:
            return false;
    }
}

// The proxy's part while it is reached or asked for its tunnel.
Verdict whileOpening(FailureKind kind) {
    if (passesToNextProxy(kind)) {
        return {Blame::ProxyUnreachable, true};
    }
    return isProxyFailure(kind) ? Verdict{Blame::ProxyAnswer, false} : kSites;
}

}  // namespace

void RequestAttempt::carryOn(RouteWay way) {
    m_way = way;
    m_carriesOn = true;
    m_stage = Stage::Send;
}

void RequestAttempt::connect(RouteWay way) {
    m_way = way;
    m_carriesOn = false;
    m_stage = Stage::Connect;
}

void RequestAttempt::reach(Stage stage) {
    m_stage = std::max(m_stage, stage);
}

Verdict RequestAttempt::judge(FailureKind kind, bool connectionLost) const {
    // The row's own limit is no one's fault but the time's, and nothing is sent again past it.
    if (kind == FailureKind::RowTimedOut) {
        return kSites;
    }
    const bool lostBeforeAnswer = (m_stage == Stage::Send || m_stage == Stage::AwaitHead) &&
                                  (connectionLost || kind == FailureKind::ClosedBeforeHead);
    // A kept connection that the other end closed while it stood idle took nothing of the request: connect anew.
    if (m_carriesOn && lostBeforeAnswer) {
        return {Blame::KeptConnectionGone, true};
    }
    switch (m_stage) {
        case Stage::Connect:
        case Stage::Tunnel:
            return whileOpening(kind);
        case Stage::Tls:
            return kSites;
        case Stage::Send:
        case Stage::AwaitHead:
            // Through a tunnel the bytes go as to the site; a proxy in absolute form that took the request and then
            // closed or reset failed itself. A silence is the site's: it may be working on the request.
            if (m_way == RouteWay::AbsoluteForm && (lostBeforeAnswer || meansBrokenOff(kind))) {
                return {Blame::ProxyBrokeOff, true};
            }
            return kSites;
        case Stage::Head:
            // Garbage from the proxy fails on its first line; a head cut off after a status line is the site's.
            if (m_way == RouteWay::AbsoluteForm && kind == FailureKind::BadStatusLine) {
                return {Blame::ProxyBrokeOff, true};
            }
            return kSites;
        case Stage::Body:
            return isProxyFailure(kind) ? Verdict{Blame::ProxyAnswer, false} : kSites;
    }
    return kSites;
}

}  // namespace mervosk::http
