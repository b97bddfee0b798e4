// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <exception>
#include <memory>

#include "submission/RunSetup.h"

namespace mervosk::submission {

/// The certificates every client of one run trusts, loaded once for all of its workers, or why they could not be.
struct RunTrust {
    std::shared_ptr<const http::TlsTrust> certificates;  ///< empty without https, or when loading failed
    std::exception_ptr failure;                          ///< set when loading failed

    /// Those the setup carries; for an https run without any, loaded from its settings. Never throws.
    static RunTrust of(const RunSetup& setup);
};

}  // namespace mervosk::submission
