// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunTrust.h"

#include "platform/http/tls/TlsTrust.h"

namespace mervosk::submission {

RunTrust RunTrust::of(const RunSetup& setup) {
    RunTrust trust{setup.trust, nullptr};
    // The system's bundle is slow to read: once per run, never per worker or per template.
    if (setup.settings.https && !trust.certificates) {
        try {
            trust.certificates = http::TlsTrust::load(setup.settings.caFile);
        } catch (...) {
            trust.failure = std::current_exception();
        }
    }
    return trust;
}

}  // namespace mervosk::submission
