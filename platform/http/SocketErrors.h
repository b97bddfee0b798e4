// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <boost/system/error_code.hpp>

#include "platform/http/Failure.h"

namespace mervosk::http {

/// The failures that the errors of name resolution, connecting and reading mean. Out of descriptors is always
/// TooManyOpenFiles: the machine's failure, never the site's.
Failure resolveFailure(const boost::system::error_code& ec);
Failure connectFailure(const boost::system::error_code& ec);
Failure readFailure(const boost::system::error_code& ec);

/// EMFILE or ENFILE: no descriptor to be had, for this process or for the whole system.
bool isOutOfDescriptors(const boost::system::error_code& ec);

/// Errors that mean the peer dropped the connection (reset, broken pipe, aborted).
bool isConnectionLost(const boost::system::error_code& ec);

}  // namespace mervosk::http
