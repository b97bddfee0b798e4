// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RobotsCache.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/http/Cancellation.h"
#include "platform/http/HttpError.h"
#include "platform/http/RequestCancelled.h"
#include "platform/text/AsciiCase.h"
#include "submission/linkcheck/RobotsTxtParser.h"

namespace mervosk::submission {
namespace {

using Clock = std::chrono::steady_clock;

// RFC 9309 asks crawlers to follow at least five.
constexpr int kRobotsRedirects = 5;
// How often a worker waiting for another's read looks at its own stop.
constexpr std::chrono::milliseconds kStopLookEvery{50};

// key names one cache entry per scheme, host and port. robots keeps the authority as written, and
// pathPart is what the rules are matched against.
struct AddressOrigin {
    std::string key;       // "http://host:80", lower case
    std::string robots;    // the robots.txt address
    std::string pathPart;  // path and query, "/" for none
};

// None for an address that is not http or https, or whose authority is empty; judge takes such an
// address as allowed without reading anything.
std::optional<AddressOrigin> originOf(std::string_view address) {
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string scheme = text::asciiLower(address.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = address.substr(schemeEnd + 3);
    const std::size_t authorityEnd = rest.find_first_of("/\\?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // User info up to the last '@' is dropped from both the key and the robots.txt address.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.empty()) {
        return std::nullopt;
    }
    std::string host(authority);
    std::string port = scheme == "https" ? "443" : "80";
    // The last colon splits off a port only when no ']' follows it, so "[::1]" keeps its colons
    // while "[::1]:8080" splits. A colon with nothing after it keeps the scheme's default port.
    if (const std::size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = std::string(authority.substr(0, colon));
        if (colon + 1 < authority.size()) {
            port = std::string(authority.substr(colon + 1));
        }
    }
    std::string path(rest.substr(0, rest.find('#')));
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.front() != '/') {
        path.insert(0, "/");
    }
    AddressOrigin origin;
    origin.key = scheme + "://" + text::asciiLower(host) + ":" + port;
    origin.robots = scheme + "://" + std::string(authority) + "/robots.txt";
    origin.pathPart = std::move(path);
    return origin;
}

// Thrown by the body's sink once the part that counts is in.
struct EnoughRead {};

// The row's time left, in whole milliseconds, rounded down so that a read ends by the row's deadline; none when the
// row has no limit.
std::optional<int> millisecondsLeft(const RobotsCache::Deadline& rowDeadline) {
    if (!rowDeadline) {
        return std::nullopt;
    }
    // Rounding down keeps the read inside the deadline. A deadline already past gives a negative
    // count, clamped to 0, which callers take as no time left.
    const auto left = std::chrono::floor<std::chrono::milliseconds>(*rowDeadline - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
}

bool isRedirectFailure(http::FailureKind kind) {
    using http::FailureKind;
    return kind == FailureKind::RedirectNotFollowed || kind == FailureKind::RedirectLimit ||
           kind == FailureKind::RedirectLoop || kind == FailureKind::RedirectHttpsNotEnabled ||
           kind == FailureKind::RedirectSchemeNotAllowed;
}

}  // namespace

std::optional<RobotsRules> readRobotsTxt(http::HttpClient& client, const std::string& robotsAddress,
                                         const RobotsCache::Deadline& rowDeadline) {
    // No time left: no read is started, and the caller counts the origin as unread.
    const std::optional<int> left = millisecondsLeft(rowDeadline);
    if (left && *left <= 0) {
        return std::nullopt;
    }
    const int runRedirects = client.maxRedirects();
    const int runRowTimeout = client.rowTimeout();
    // At least five redirects for robots.txt, whatever the run allows.
    client.setMaxRedirects(std::max(runRedirects, kRobotsRedirects));
    if (left) {
        // What is left of the row, not a limit of its own.
        client.setRowTimeout(*left);
    }
    // Puts back the run's redirect limit and row timeout on every exit, including a thrown
    // exception, because the same client goes on to serve later rows.
    struct Restore {
        http::HttpClient& client;
        int redirects;
        int rowTimeout;
        ~Restore() {
            client.setMaxRedirects(redirects);
            client.setRowTimeout(rowTimeout);
        }
    } restore{client, runRedirects, runRowTimeout};
    std::string body;
    try {
        client.get(
            robotsAddress,
            [&](std::string_view piece) {
                // Appends only up to kRobotsTxtLimit. Once the limit is reached, EnoughRead stops
                // the transfer, and the rules are built from what was kept.
                body.append(piece.substr(0, kRobotsTxtLimit - body.size()));
                if (body.size() >= kRobotsTxtLimit) {
                    throw EnoughRead{};
                }
            },
            http::WorkProgress{});
    } catch (const EnoughRead&) {
        // The rest is not read: the connection closes, the next request opens another.
        client.disconnect();
    } catch (const http::HttpError& e) {
        const http::Failure& failure = e.failure();
        if (failure.kind == http::FailureKind::RowTimedOut) {
            // The row's time ran out, which says nothing of the host.
            return std::nullopt;
        }
        // A 4xx means no rules, so all is allowed. A 5xx allows nothing. Redirect trouble, or a
        // 3xx that was not followed, allows all.
        if (failure.kind == http::FailureKind::HttpStatus && failure.status >= 400 && failure.status <= 499) {
            return RobotsRules::allowingAll();
        }
        if (failure.kind == http::FailureKind::HttpStatus && failure.status >= 500) {
            return RobotsRules::disallowingAll();
        }
        if (isRedirectFailure(failure.kind) ||
            (failure.kind == http::FailureKind::HttpStatus && failure.status >= 300 && failure.status <= 399)) {
            return RobotsRules::allowingAll();
        }
        // Not reached, or no answer that can be read: the host is taken to allow nothing.
        return RobotsRules::disallowingAll();
    }
    return RobotsRules::fromText(body);
}

// Loops because a reader may abandon the entry this row waits on. This row then claims the origin
// anew and may read it itself, if its time allows.
RobotsJudgement RobotsCache::judge(http::HttpClient& client, std::string_view address, const Deadline& rowDeadline,
                                   const http::Cancellation* stop) {
    const std::optional<AddressOrigin> origin = originOf(address);
    if (!origin) {
        return RobotsJudgement::Allowed;
    }
    const auto judged = [&](const RobotsRules& rules) {
        return rules.allows(origin->pathPart) ? RobotsJudgement::Allowed : RobotsJudgement::Disallowed;
    };
    for (;;) {
        if (stop != nullptr && stop->isCancelled()) {
            throw http::RequestCancelled();
        }
        const std::optional<int> left = millisecondsLeft(rowDeadline);
        bool mine = false;
        // A row may start a read only when it has time left or no deadline. With no entry and no
        // time, claim gives null and the judgement is Unread.
        const std::shared_ptr<Entry> entry = claim(origin->key, !left || *left > 0, mine);
        if (!entry) {
            return RobotsJudgement::Unread;
        }
        // This row is the reader, and it must settle on every path, or waiters would sit until
        // their deadline. A throw settles the entry as abandoned before passing on.
        if (mine) {
            std::optional<RobotsRules> rules;
            try {
                rules = readRobotsTxt(client, origin->robots, rowDeadline);
            } catch (...) {
                settle(origin->key, entry, std::nullopt);
                throw;
            }
            settle(origin->key, entry, rules);
            // Unread when the read ran out of the row's time; the entry was abandoned, so a later
            // row reads the origin again.
            return rules ? judged(*rules) : RobotsJudgement::Unread;
        }
        if (!awaitSettled(entry, rowDeadline, stop)) {
            return RobotsJudgement::Unread;
        }
        const std::lock_guard<std::mutex> guard(m_lock);
        // ready is read under m_lock, where settle writes it. When it is not set, the reader
        // abandoned the entry, and the loop claims again.
        if (entry->ready) {
            return judged(*entry->rules);
        }
        // The reader gave up: this row reads it, if its time allows.
    }
}

bool RobotsCache::awaitSettled(const std::shared_ptr<Entry>& entry, const Deadline& rowDeadline,
                               const http::Cancellation* stop) {
    std::unique_lock<std::mutex> guard(m_lock);
    // Returns once the entry is settled either way. Returns false when the row's deadline comes
    // first; a stop throws RequestCancelled.
    while (!entry->ready && !entry->abandoned) {
        if (stop != nullptr && stop->isCancelled()) {
            throw http::RequestCancelled();
        }
        const Clock::time_point now = Clock::now();
        if (rowDeadline && now >= *rowDeadline) {
            return false;
        }
        // A stop ends the reader's request, which wakes this wait too; looking now and then covers a reader with
        // another stop than this row's.
        Clock::time_point until = stop != nullptr ? now + kStopLookEvery : Clock::time_point::max();
        if (rowDeadline) {
            until = std::min(until, *rowDeadline);
        }
        if (until == Clock::time_point::max()) {
            m_settled.wait(guard);
        } else {
            m_settled.wait_until(guard, until);
        }
    }
    return true;
}

std::int64_t RobotsCache::reads() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_reads;
}

// Under m_lock, only the first claimant of an origin creates the entry and is told mine; every
// later caller gets the same entry to wait on. m_reads counts the reads started.
std::shared_ptr<RobotsCache::Entry> RobotsCache::claim(const std::string& origin, bool mayRead, bool& mine) {
    const std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_origins.find(origin);
    if (found != m_origins.end()) {
        return found->second;
    }
    if (!mayRead) {
        return nullptr;
    }
    std::shared_ptr<Entry>& slot = m_origins[origin];
    slot = std::make_shared<Entry>();
    mine = true;
    ++m_reads;
    return slot;
}

void RobotsCache::settle(const std::string& origin, const std::shared_ptr<Entry>& entry,
                         std::optional<RobotsRules> rules) {
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Rules stay cached for the rest of the run. An abandoned entry is erased so the next
        // claim starts a fresh read, while current waiters still hold it and see abandoned.
        if (rules) {
            entry->rules = std::move(rules);
            entry->ready = true;
        } else {
            entry->abandoned = true;
            m_origins.erase(origin);
        }
    }
    // Notified after unlocking; every waiter, on any origin, wakes and checks its own entry again.
    m_settled.notify_all();
}

}  // namespace mervosk::submission
