// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/names/NameResolver.h"

#include <cerrno>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/http/HttpError.h"
#include "platform/http/SocketErrors.h"

namespace mervosk::http {
namespace {

class SystemResolver : public NameResolver {
public:
    std::vector<boost::asio::ip::address> addressesOf(const std::string& host) override {
        boost::asio::io_context io(1);
        boost::asio::ip::tcp::resolver resolver(io);
        boost::system::error_code ec;
        // No AI_ADDRCONFIG: with it glibc may drop loopback addresses on a machine without other interfaces.
        // The port is any number: only the addresses are kept.
        errno = 0;
        const auto entries = resolver.resolve(host, "80", boost::asio::ip::tcp::resolver::numeric_service, ec);
        if (ec) {
            // glibc says "not found" when it could not open its hosts file or a socket to the name server: only
            // errno tells that the machine ran out of descriptors, not that the name is unknown.
            if (errno == EMFILE || errno == ENFILE) {
                throw HttpError(FailureKind::TooManyOpenFiles);
            }
            throw HttpError(resolveFailure(ec));
        }
        std::vector<boost::asio::ip::address> addresses;
        for (const auto& entry : entries) {
            addresses.push_back(entry.endpoint().address());
        }
        if (addresses.empty()) {
            throw HttpError(FailureKind::HostNotFound);
        }
        return addresses;
    }
};

}  // namespace

std::shared_ptr<NameResolver> systemResolver() {
    static const std::shared_ptr<NameResolver> resolver = std::make_shared<SystemResolver>();
    return resolver;
}

}  // namespace mervosk::http
