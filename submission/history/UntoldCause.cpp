// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/UntoldCause.h"

#include "submission/ResultRow.h"

namespace mervosk::history {

// The reason prefixes are checked in this order, and the first match decides the cause.
const char* causeOfReason(std::string_view reason) {
    if (reason.starts_with("all proxies left out") || reason.starts_with("trusted certificates cannot be loaded") ||
        reason.starts_with("TLS setup failed:")) {
        return kCauseSetup;
    }
    // Only this exact text counts as a stop. A longer reason that starts with it falls through to
    // the later checks.
    if (reason == "request cancelled") {
        return kCauseStop;
    }
    // The name is the site's: no proxy could have carried it.
    if (reason.starts_with("SOCKS5: host name too long")) {
        return kCauseTemplate;
    }
    // This check runs after the host-name case, which also starts with "SOCKS5:" but is the
    // template's failure.
    if (reason.starts_with("proxy") || reason.starts_with("SOCKS5:")) {
        return kCauseProxy;
    }
    return kCauseTemplate;
}

std::optional<std::string> causeOfRow(std::string_view status, std::string_view reason,
                                      std::optional<std::string_view> cause) {
    if (cause) {
        return std::string(*cause);
    }
    // A row that is not "失败", such as "成功", has no cause.
    if (status != submission::kStatusFailure) {
        return std::nullopt;
    }
    return std::string(causeOfReason(reason));
}

void completeCause(HistoryRow& row) {
    // A cause the row already holds is kept, and only a missing one is filled in.
    if (!row.cause && row.status == submission::kStatusFailure) {
        row.cause = causeOfReason(row.reason);
    }
}

}  // namespace mervosk::history
