// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/HostLookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "platform/http/NameResolver.h"

namespace mervosk::http {

// Answers an address literal at once; otherwise runs the resolver on a detached thread that writes
// a byte to a pipe when done, or on the caller's thread if neither pipe nor thread can be had.
std::shared_ptr<HostLookup> HostLookup::start(std::shared_ptr<NameResolver> resolver, const std::string& host) {
    // make_shared cannot reach the private constructor.
    std::shared_ptr<HostLookup> lookup(new HostLookup());
    boost::system::error_code ec;
    // No resolver call for a literal: it is the only address, and no pipe is made.
    const boost::asio::ip::address literal = boost::asio::ip::make_address(host, ec);
    if (!ec) {
        lookup->m_addresses.push_back(literal);
        lookup->m_done = true;
        return lookup;
    }
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        lookup->m_readEnd = ends[0];
        lookup->m_writeEnd = ends[1];
        try {
            // The captured shared pointer keeps the lookup alive until run returns, even if every
            // caller has let go.
            std::thread([lookup, resolver, host] { lookup->run(*resolver, host); }).detach();
            return lookup;
        } catch (const std::system_error&) {
            // No thread to be had: the answer is waited for here, as a plain lookup would be.
        }
    }
    lookup->run(*resolver, host);
    return lookup;
}

HostLookup::~HostLookup() {
    for (const int fd : {m_readEnd, m_writeEnd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// Resolver errors are stored rather than thrown, for addresses() to rethrow.
void HostLookup::run(NameResolver& resolver, const std::string& host) {
    std::vector<boost::asio::ip::address> addresses;
    std::exception_ptr failure;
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
    // Written only after m_done is set under the lock, so whoever the byte wakes sees the result.
    if (m_writeEnd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_writeEnd, &byte, 1);
    }
}

bool HostLookup::done() const {
    const std::lock_guard lock(m_mutex);
    return m_done;
}

bool HostLookup::failed() const {
    const std::lock_guard lock(m_mutex);
    // An unfinished lookup is not failed, so HostCache keeps it instead of starting another.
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
