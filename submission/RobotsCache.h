// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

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

namespace mervosk::submission {

/// The robots.txt rules of every origin (scheme, host, port) a run meets, each read once, by the first worker that
/// needs it, through that worker's client; the others wait for it. Thread-safe; lives as long as the run.
/// A 4xx answer allows everything, a 5xx answer or an unreachable host disallows everything (RFC 9309); up to five
/// redirections are followed, and a robots.txt that cannot be followed further counts as missing.
class RobotsCache {
public:
    /// Whether the origin's robots.txt lets crawlers fetch `address` (an absolute http or https address); throws
    /// http::RequestCancelled when the run is stopped meanwhile. An address without an origin is allowed.
    bool allows(http::HttpClient& client, std::string_view address);

    /// How many robots.txt requests the run has sent so far.
    std::int64_t reads() const;

private:
    struct Entry {
        bool ready = false;
        bool abandoned = false;  // the worker reading it was stopped: another may try
        std::optional<RobotsRules> rules;
    };

    std::shared_ptr<Entry> claim(const std::string& origin, bool& mine);
    void settle(const std::string& origin, const std::shared_ptr<Entry>& entry, std::optional<RobotsRules> rules);

    mutable std::mutex m_lock;
    std::condition_variable m_settled;
    std::map<std::string, std::shared_ptr<Entry>> m_origins;
    std::int64_t m_reads = 0;
};

/// The rules a robots.txt answer gives: its body's when it came, else by how the request failed. Throws
/// http::RequestCancelled through.
RobotsRules readRobotsTxt(http::HttpClient& client, const std::string& robotsAddress);

}  // namespace mervosk::submission
