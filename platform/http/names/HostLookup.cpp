// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/names/HostLookup.h"

#include <system_error>
#include <thread>

#include "platform/http/names/NameResolver.h"

namespace mervosk::http {

// Text that parses as an IP address is returned done at once, with no thread, no resolver call and
// no call to `finished`.
std::shared_ptr<HostLookup> HostLookup::start(std::shared_ptr<NameResolver> resolver, const std::string& host,
                                              Finished finished) {
    // make_shared cannot reach the private constructor.
    std::shared_ptr<HostLookup> lookup(new HostLookup());
    boost::system::error_code ec;
    const boost::asio::ip::address literal = boost::asio::ip::make_address(host, ec);
    if (!ec) {
        lookup->m_addresses.push_back(literal);
        lookup->m_done = true;
        return lookup;
    }
    try {
        // The thread holds its own pointer to the lookup, so a caller that stops waiting and drops
        // its pointer still leaves the answer somewhere to land; `finished` runs after run() has
        // woken the waiters.
        std::thread([lookup, resolver, host, finished = std::move(finished)] {
            lookup->run(*resolver, host);
            if (finished) {
                // An exception escaping a detached thread would end the process, so one from
                // `finished` stops here.
                try {
                    finished(*lookup);
                } catch (...) {
                    // Only the keeping of the answer is lost: the waiters have it.
                }
            }
        }).detach();
        return lookup;
    } catch (const std::system_error&) {
        // No thread to be had: the answer is waited for here, as a plain lookup would be.
    }
    // Reached only when the thread could not be made: the caller blocks in the resolver and gets
    // the lookup back already done.
    lookup->run(*resolver, host);
    return lookup;
}

std::shared_ptr<HostLookup> HostLookup::answered(std::vector<boost::asio::ip::address> addresses) {
    std::shared_ptr<HostLookup> lookup(new HostLookup());
    lookup->m_addresses = std::move(addresses);
    lookup->m_done = true;
    return lookup;
}

void HostLookup::run(NameResolver& resolver, const std::string& host) {
    std::vector<boost::asio::ip::address> addresses;
    std::exception_ptr failure;
    // The resolver is called without the lock, so done() and failed() answer at once meanwhile;
    // addresses, failure and m_done are then set together under it.
    try {
        addresses = resolver.addressesOf(host);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_addresses = std::move(addresses);
        m_failure = failure;
        m_done = true;
    }
    m_answered.notify_all();
}

bool HostLookup::done() const {
    const std::lock_guard lock(m_mutex);
    return m_done;
}

bool HostLookup::waitUntil(Clock::time_point until) const {
    std::unique_lock lock(m_mutex);
    return m_answered.wait_until(lock, until, [this] { return m_done; });
}

bool HostLookup::failed() const {
    const std::lock_guard lock(m_mutex);
    return m_done && m_failure != nullptr;
}

std::vector<boost::asio::ip::address> HostLookup::addresses() const {
    const std::lock_guard lock(m_mutex);
    if (m_failure) {
        std::rethrow_exception(m_failure);
    }
    return m_addresses;
}

}  // namespace mervosk::http
