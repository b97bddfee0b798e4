// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace mervosk::http {

class NameResolver;

/// One name lookup, made on a thread of its own so that whoever waits for it can give up (a stop, a row's limit)
/// and leave it behind: the thread owns what it touches and ends when the resolver answers. An address written
/// as one (127.0.0.1, ::1) is taken at once, without a thread. A lookup holds no descriptor: hundreds may be
/// under way at once, and each is waited for through memory only.
class HostLookup {
public:
    using Clock = std::chrono::steady_clock;
    /// Told on the lookup's thread once the answer is in, after the waiters have been woken.
    using Finished = std::function<void(const HostLookup&)>;

    /// Starts looking `host` up. When no thread can be had, looks it up on the caller's thread; then, as for an
    /// address, the lookup is done on return and `finished` is not called.
    static std::shared_ptr<HostLookup> start(std::shared_ptr<NameResolver> resolver, const std::string& host,
                                             Finished finished = {});
    /// A lookup already done, with `addresses` (an answer kept from an earlier one).
    static std::shared_ptr<HostLookup> answered(std::vector<boost::asio::ip::address> addresses);
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    bool done() const;
    /// Waits until the answer is in or `until` has come, whichever is first; whether it is in.
    bool waitUntil(Clock::time_point until) const;
    /// The resolver's addresses in its order; throws what it threw (HttpError). Only once done().
    std::vector<boost::asio::ip::address> addresses() const;
    /// Done, and the resolver found nothing.
    bool failed() const;

private:
    HostLookup() = default;
    void run(NameResolver& resolver, const std::string& host);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_answered;
    bool m_done = false;
    std::vector<boost::asio::ip::address> m_addresses;
    std::exception_ptr m_failure;
};

}  // namespace mervosk::http
