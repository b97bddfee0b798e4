// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/SocketErrors.h"

#include <boost/asio/error.hpp>

namespace mervosk::http {

namespace asioerror = boost::asio::error;

// Checked first in each mapping below, so running out of descriptors is never reported as the
// site's failure.
bool isOutOfDescriptors(const boost::system::error_code& ec) {
    return ec == boost::system::errc::too_many_files_open || ec == boost::system::errc::too_many_files_open_in_system;
}

// Known errors give bare kinds; any other resolver error is still HostNotFound but carries the
// system's message as detail.
Failure resolveFailure(const boost::system::error_code& ec) {
    if (isOutOfDescriptors(ec)) {
        return {.kind = FailureKind::TooManyOpenFiles};
    }
    if (ec == asioerror::host_not_found || ec == asioerror::no_data) {
        return {.kind = FailureKind::HostNotFound};
    }
    // A temporary resolver failure is told apart as the name server's.
    if (ec == asioerror::host_not_found_try_again) {
        return {.kind = FailureKind::NameServerUnreachable};
    }
    return {.kind = FailureKind::HostNotFound, .detail = ec.message()};
}

// Refused, unreachable network or host, and a timeout each get a kind; the rest fall to
// ConnectFailed with the message.
Failure connectFailure(const boost::system::error_code& ec) {
    if (isOutOfDescriptors(ec)) {
        return {.kind = FailureKind::TooManyOpenFiles};
    }
    if (ec == asioerror::connection_refused) {
        return {.kind = FailureKind::Refused};
    }
    if (ec == asioerror::network_unreachable) {
        return {.kind = FailureKind::NetworkUnreachable};
    }
    if (ec == asioerror::host_unreachable) {
        return {.kind = FailureKind::HostUnreachable};
    }
    if (ec == asioerror::timed_out) {
        return {.kind = FailureKind::ConnectTimedOut};
    }
    return {.kind = FailureKind::ConnectFailed, .detail = ec.message()};
}

// A timeout here is ReadTimedOut, not ConnectTimedOut, so the stage stays visible; unknown errors
// become ReadFailed with the message.
Failure readFailure(const boost::system::error_code& ec) {
    if (isOutOfDescriptors(ec)) {
        return {.kind = FailureKind::TooManyOpenFiles};
    }
    if (ec == asioerror::connection_reset) {
        return {.kind = FailureKind::Reset};
    }
    if (ec == asioerror::timed_out) {
        return {.kind = FailureKind::ReadTimedOut};
    }
    return {.kind = FailureKind::ReadFailed, .detail = ec.message()};
}

// Besides reset, broken pipe and abort, a socket that is not or no longer connected also counts as
// lost.
bool isConnectionLost(const boost::system::error_code& ec) {
    return ec == asioerror::connection_reset || ec == asioerror::broken_pipe || ec == asioerror::connection_aborted ||
           ec == asioerror::not_connected || ec == asioerror::shut_down;
}

}  // namespace mervosk::http
