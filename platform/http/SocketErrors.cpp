// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/SocketErrors.h"

#include <boost/asio/error.hpp>

namespace mervosk::http {

namespace asioerror = boost::asio::error;

std::string resolveFailureReason(const boost::system::error_code& ec) {
    if (ec == asioerror::host_not_found || ec == asioerror::no_data) {
        return "host not found";
    }
    if (ec == asioerror::host_not_found_try_again) {
        return "host not found (name server not reachable)";
    }
    return "host not found: " + ec.message();
}

std::string connectFailureReason(const boost::system::error_code& ec) {
    if (ec == asioerror::connection_refused) {
        return "connection refused";
    }
    if (ec == asioerror::network_unreachable) {
        return "network unreachable";
    }
    if (ec == asioerror::host_unreachable) {
        return "host unreachable";
    }
    if (ec == asioerror::timed_out) {
        return "connect timed out";
    }
    return "connect failed: " + ec.message();
}

std::string readFailureReason(const boost::system::error_code& ec) {
    if (ec == asioerror::connection_reset) {
        return "connection reset";
    }
    if (ec == asioerror::timed_out) {
        return "read timed out";
    }
    return "read failed: " + ec.message();
}

bool isConnectionLost(const boost::system::error_code& ec) {
    return ec == asioerror::connection_reset || ec == asioerror::broken_pipe || ec == asioerror::connection_aborted ||
           ec == asioerror::not_connected || ec == asioerror::shut_down;
}

}  // namespace mervosk::http
