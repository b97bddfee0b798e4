// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

#include "platform/http/Failure.h"

namespace mervosk::submission {

/// Whose failure a row "失败" is. Only the template's own failures say whether the template works; the
/// others say something about the user's proxies, machine or choice to stop.
enum class FailureCause : std::uint8_t {
    None,      ///< the row did not fail
    Template,  ///< the site, the address or the answer: the template's own
    Proxy,     ///< a proxy the request went through
    Setup,     ///< the run's own setup: certificates that cannot be loaded, every proxy left out, TLS not set up,
               ///< no descriptor to be had
    Stop,      ///< the run was stopped while the request was under way
};

/// The cause of a request's failure by its kind.
FailureCause causeOf(const http::Failure& failure);

}  // namespace mervosk::submission
