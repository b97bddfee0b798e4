// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace mervosk::http {

/// Finds a host's addresses. Blocking, and called on a thread of its own (see HostLookup), so it may take as
/// long as the system's resolver does; it must be safe to call from several threads at once.
class NameResolver {
public:
    virtual ~NameResolver() = default;
    /// The addresses in the order the resolver gave them; never empty. Throws HttpError (HostNotFound,
    /// NameServerUnreachable) when there are none.
    virtual std::vector<boost::asio::ip::address> addressesOf(const std::string& host) = 0;
};

/// The system's resolver, through Boost.Asio (getaddrinfo underneath).
std::shared_ptr<NameResolver> systemResolver();

}  // namespace mervosk::http
