// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::submission {

/// The values a whole-number setting takes, and the one it has when none is chosen.
struct SettingRule {
    int min;
    int max;
    int fallback;

    constexpr bool allows(long long value) const { return value >= min && value <= max; }
};

/// The whole-number settings of a run.
enum class RunNumber { maxRedirects, jobs, timeoutMs, rowTimeoutMs };

/// Every front end takes its ranges and defaults from here: the console's options, the settings file and
/// the settings window alike.
inline constexpr std::array<SettingRule, 4> kRunNumberRules{{
    {0, 100, 0},                                 // maxRedirects: 0 = a redirection is not followed
    {1, 512, 1},                                 // jobs
    {1, std::numeric_limits<int>::max(), 5000},  // timeoutMs
    {0, std::numeric_limits<int>::max(), 0},     // rowTimeoutMs: 0 = no limit for a whole request
}};

constexpr const SettingRule& ruleOf(RunNumber number) {
    return kRunNumberRules[static_cast<std::size_t>(number)];
}

/// Limit for connecting and for every wait for response data during a run.
inline constexpr int kRunReadTimeoutMs = ruleOf(RunNumber::timeoutMs).fallback;
/// Most workers a parallel run may have.
inline constexpr int kMaxJobs = ruleOf(RunNumber::jobs).max;

/// How a run requests its addresses; both front ends fill it. The defaults are the plain rules: http
/// only, no redirection followed, one request after another, 5000 ms per wait. With them nothing on the
/// wire differs from a run that knows no settings at all.
struct RunSettings {
    bool https = false;    ///< https:// addresses over TLS, certificates checked
    std::string caFile{};  ///< PEM certificates trusted besides the system's, with `https`
    int maxRedirects = ruleOf(RunNumber::maxRedirects).fallback;  ///< redirections each request follows
    int jobs = ruleOf(RunNumber::jobs).fallback;                  ///< requests under way at once
    int timeoutMs = ruleOf(RunNumber::timeoutMs).fallback;        ///< limit for connecting and every wait
    /// Limit for one address as a whole, redirections included: a page that trickles in fails past it. 0: none.
    int rowTimeoutMs = ruleOf(RunNumber::rowTimeoutMs).fallback;
    /// Each 成功 page, as its body arrives, is checked for a link to the domain; nothing else changes.
    bool checkLinks = false;
    /// With `checkLinks`: each checked page's final address is judged by its host's robots.txt, read once per
    /// origin and run through the run's own clients. Without `checkLinks` it does nothing.
    bool checkRobots = false;
    /// Each run walks the templates in a new random order.
    bool shuffle = false;
    /// The proxies requests go through, each new connection through the next (see http::ProxyList), every one as
    /// the user wrote it ("socks5://user:pass@host:1080"); checked when the run starts. Empty: straight to the sites.
    std::vector<std::string> proxies{};

    bool operator==(const RunSettings&) const = default;
};

/// A value a setting does not take. what() says why in Simplified Chinese ("无法识别", or
/// "超出范围（1 到 512）"), for a front end to place after the name of the option or key.
class SettingValueError : public std::invalid_argument {
public:
    enum class Kind { unreadable, outOfRange };

    SettingValueError(Kind kind, const std::string& reason) : std::invalid_argument(reason), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// The check of a whole-number setting written as text: decimal digits with an optional sign, nothing
/// else (no blanks, no unit), within the setting's range. A number too large for any type is out of
/// range too. Throws SettingValueError.
int checkedNumber(RunNumber number, std::string_view text);
/// The same check for a value that is a number already.
int checkedNumber(RunNumber number, long long value);
/// "1 到 512": the setting's range as the messages write it.
std::string rangeText(RunNumber number);

}  // namespace mervosk::submission
