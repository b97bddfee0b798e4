// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mervosk::history {

/// Verdicts of the link check that count as a link.
inline constexpr const char* kLinkVerdictFound = "有链接";
inline constexpr const char* kLinkVerdictNofollow = "nofollow";
/// The verdict of a page that could not be checked: it says nothing about a link.
inline constexpr const char* kLinkVerdictUnchecked = "无法检查";

/// Whose failure a row "失败" is, as column rows.cause keeps it. Only "template" says anything about the template.
inline constexpr const char* kCauseTemplate = "template";
inline constexpr const char* kCauseProxy = "proxy";
inline constexpr const char* kCauseSetup = "setup";
inline constexpr const char* kCauseStop = "stop";

/// One template's outcome as the history keeps it. Crosses threads by value.
struct HistoryRow {
    std::int32_t sequence = 0;                ///< 1-based within its run
    std::optional<std::int64_t> templateId;   ///< the store row's id; none when it is not a whole number
    std::optional<std::string> templateText;  ///< the store row's p_url; none when it could not be read
    std::string url;                          ///< the formed address, as the row shows it
    std::string status;                       ///< "成功" or "失败"
    std::string reason;                       ///< why a request failed; empty on success
    std::optional<std::string> linkVerdict;   ///< none when the page was not checked
    std::optional<bool> noindex;              ///< none when the page was not checked
    std::optional<std::string> cause;         ///< one of the kCause texts for a row "失败"; none for "成功"
    std::optional<bool> robots;               ///< robots.txt disallows the page; none unless it was read
    std::optional<std::string> canonical;     ///< the page's canonical address, when another page
    std::optional<std::string> checkFailure;  ///< why the page could not be checked (无法检查); none otherwise
};

}  // namespace mervosk::history
