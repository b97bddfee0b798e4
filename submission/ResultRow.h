// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/http/Failure.h"
#include "submission/FailureCause.h"
#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::submission {

inline constexpr const char* kStatusSuccess = "成功";
inline constexpr const char* kStatusFailure = "失败";

/// One template's outcome, as a run reports it. Crosses threads by value.
struct ResultRow {
    std::int32_t sequence = 0;  ///< 1-based within its run
    std::string url;            ///< the formed address; empty when the template could not be read
    std::string status;         ///< kStatusSuccess or kStatusFailure
    std::string reason;         ///< short reason of a failure, e.g. "HTTP 404"; empty on success
    /// A failure's kind and details, for words of its own; FailureKind::Other for one that has only
    /// `reason` (a store's message, a window that is gone).
    http::Failure failure{};
    /// What the check of a 成功 page found, in a run that checks links; none otherwise.
    std::optional<LinkVerdict> link{};
    /// The template the row was formed from: its id in the store (when a whole number) and its text (when it
    /// could be read), for the history.
    std::optional<std::int64_t> templateId{};
    std::optional<std::string> templateText{};
    /// What the run has to say besides the row, once, in Simplified Chinese: that a proxy is left out from here on.
    /// Empty normally; lines apart by "\n".
    std::string notice{};
    /// Whose failure a row "失败" is; None for a row "成功".
    FailureCause cause = FailureCause::None;
};

}  // namespace mervosk::submission
