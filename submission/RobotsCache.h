// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"
#include "submission/linkcheck/RobotsRules.h"

namespace mervosk::http {
class Cancellation;
}

namespace mervosk::submission {

/// What the robots.txt of a page's origin says of it, as far as the row could tell.
enum class RobotsJudgement {
    Allowed,
    Disallowed,
    Unread  ///< not read within the row's time: the page is judged without it
};

/// The robots.txt rules of every origin (scheme, host, port) a run meets, each read once, by the first worker that
/// needs it, through that worker's client; the others wait for it. Thread-safe; lives as long as the run.
/// A 4xx answer allows everything, a 5xx answer or an unreachable host disallows everything (RFC 9309); up to five
/// redirections are followed, and a robots.txt that cannot be followed further counts as missing.
/// Reading and waiting are part of the row that asks: they end at its deadline, and a read its row's time cut short
/// settles nothing, so the next row of the origin reads it again within its own time.
class RobotsCache {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    /// How the origin's robots.txt judges `address` (an absolute http or https address) for a row that must end by
    /// `rowDeadline` (none: no limit), Unread when it passes first, whether this worker reads it or waits for
    /// another's read. Throws http::RequestCancelled once `stop` (null: none; the client's own stop ends its read
    /// anyway) is raised meanwhile. An address without an origin is allowed.
    RobotsJudgement judge(http::HttpClient& client, std::string_view address, const Deadline& rowDeadline,
                          const http::Cancellation* stop = nullptr);

    /// How many robots.txt requests the run has sent so far.
    std::int64_t reads() const;

private:
    struct Entry {
        bool ready = false;
        bool abandoned = false;  // the worker reading it gave up (stopped, or out of its row's time): another may try
        std::optional<RobotsRules> rules;
    };

    // The origin's entry; a new one when there is none and `mayRead`, then `mine`; else null.
    std::shared_ptr<Entry> claim(const std::string& origin, bool mayRead, bool& mine);
    void settle(const std::string& origin, const std::shared_ptr<Entry>& entry, std::optional<RobotsRules> rules);
    // Waits for another worker's read; false when `rowDeadline` came first.
    bool awaitSettled(const std::shared_ptr<Entry>& entry, const Deadline& rowDeadline, const http::Cancellation* stop);

    mutable std::mutex m_lock;
    std::condition_variable m_settled;
    std::map<std::string, std::shared_ptr<Entry>> m_origins;
    std::int64_t m_reads = 0;
};

/// The rules a robots.txt answer gives: its body's when it came, else by how the request failed; none when the row's
/// time, `rowDeadline`, ran out first (then nothing is sent when none is left). Throws http::RequestCancelled through.
std::optional<RobotsRules> readRobotsTxt(http::HttpClient& client, const std::string& robotsAddress,
                                         const RobotsCache::Deadline& rowDeadline = std::nullopt);

}  // namespace mervosk::submission
