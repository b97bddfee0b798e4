// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/FailureCause.h"

namespace mervosk::submission {

// Four kinds that come from the run's own setup map to Setup. Any other kind is Proxy when
// isProxyFailure says so, and Template otherwise.
FailureCause causeOf(const http::Failure& failure) {
    switch (failure.kind) {
        case http::FailureKind::TrustUnloadable:
        case http::FailureKind::TlsSetup:
        case http::FailureKind::ProxiesLeftOut:
        case http::FailureKind::TooManyOpenFiles:
            return FailureCause::Setup;
        default:
            return http::isProxyFailure(failure.kind) ? FailureCause::Proxy : FailureCause::Template;
    }
}

}  // namespace mervosk::submission
