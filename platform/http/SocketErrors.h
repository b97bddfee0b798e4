// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

#include <boost/system/error_code.hpp>

namespace mervosk::http {

/// Short reasons for the user from the errors of name resolution, connecting and reading.
std::string resolveFailureReason(const boost::system::error_code& ec);
std::string connectFailureReason(const boost::system::error_code& ec);
std::string readFailureReason(const boost::system::error_code& ec);

/// Errors that mean the peer dropped the connection (reset, broken pipe, aborted).
bool isConnectionLost(const boost::system::error_code& ec);

}  // namespace mervosk::http
