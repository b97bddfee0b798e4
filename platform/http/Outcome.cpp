// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/Outcome.h"

#include <limits>
#include <string_view>

#include "platform/text/Blanks.h"
#include "platform/text/Gbk.h"

namespace mervosk::http {
std::optional<Failure> failureOf(const ResponseHead& head) {
    const bool success = head.status >= 200 && head.status <= 299;
    // A Location counts only with a 2xx or 3xx status; with 4xx or 5xx the status decides, and a
    // 3xx without Location fails as HttpStatus.
    if (head.location && (success || (head.status >= 300 && head.status <= 399))) {
        return Failure{.kind = FailureKind::RedirectNotFollowed, .location = text::gbkToReadableUtf8(*head.location)};
    }
    if (!success) {
        return Failure{.kind = FailureKind::HttpStatus, .status = head.status};
    }
    return std::nullopt;
}

std::int64_t contentLengthOf(const ResponseHead& head) {
    return head.contentLength ? parseContentLength(*head.contentLength) : -1;
}

std::int64_t parseContentLength(std::string_view value) {
    // Example: " +42\r\n" is trimmed and its sign dropped, giving 42; "", "+" or "-" give -1, as
    // does "4 2", whose inner blank is no digit.
    value = text::trimBlanks(value, text::kSpaceTabLineEnds);
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty()) {
        return -1;
    }
    std::int64_t result = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return -1;
        }
        const int digit = c - '0';
        // Checks before multiplying that result * 10 + digit stays within int64: with result
        // 922337203685477580, digit 7 reaches the maximum while 8 returns -1.
        if (result > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return -1;
        }
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

}  // namespace mervosk::http
