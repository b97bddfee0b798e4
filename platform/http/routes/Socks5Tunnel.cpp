// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/Socks5Tunnel.h"

#include <string>

#include <boost/asio/ip/address.hpp>

#include "platform/http/Connection.h"
#include "platform/http/routes/ProxyHandshake.h"

namespace mervosk::http {
namespace {

constexpr char kVersion = 5;
constexpr char kNoLogin = 0;
constexpr char kUserPassword = 2;
constexpr unsigned char kNoMethod = 0xFF;
constexpr char kConnect = 1;
constexpr char kIpv4 = 1;
constexpr char kDomain = 3;
constexpr char kIpv6 = 4;

std::string byte(std::size_t value) {
    return std::string(1, static_cast<char>(static_cast<unsigned char>(value)));
}

// ATYP and DST.ADDR: an address as its bytes, anything else as a name for the proxy to resolve.
std::string destination(const UrlParts& target) {
    const std::string host = target.resolvableHost();
    boost::system::error_code ec;
    const boost::asio::ip::address address = boost::asio::ip::make_address(host, ec);
    if (!ec && address.is_v4()) {
        const auto bytes = address.to_v4().to_bytes();
        return kIpv4 + std::string(bytes.begin(), bytes.end());
    }
    if (!ec && address.is_v6()) {
        const auto bytes = address.to_v6().to_bytes();
        return kIpv6 + std::string(bytes.begin(), bytes.end());
    }
    return kDomain + byte(host.size()) + host;
}

void logIn(ProxyHandshake& talk, const Proxy& proxy) {
    talk.send("\x01" + byte(proxy.user.size()) + proxy.user + byte(proxy.password.size()) + proxy.password);
    // The version of this answer is 1, yet some proxies write 5: only the status counts.
    if (talk.receiveExactly(2)[1] != 0) {
        talk.fail(FailureKind::ProxyAuthFailed);
    }
}

}  // namespace

bool fitsSocks5(const UrlParts& target) {
    return target.resolvableHost().size() <= 255;
}

void openSocks5Tunnel(Connection& connection, const Proxy& proxy, const UrlParts& target,
                      std::chrono::milliseconds limit) {
    if (!fitsSocks5(target)) {
        throw HttpError(FailureKind::Socks5HostTooLong);
    }
    ProxyHandshake talk(connection, proxy, limit);
    const std::string methods = proxy.hasUser() ? std::string{kNoLogin, kUserPassword} : std::string{kNoLogin};
    talk.send(std::string{kVersion} + byte(methods.size()) + methods);
    const std::string chosen = talk.receiveExactly(2);
    if (chosen[0] != kVersion) {
        talk.fail(FailureKind::ProxyBadAnswer);
    }
    if (static_cast<unsigned char>(chosen[1]) == kNoMethod) {
        talk.fail(FailureKind::Socks5NoAcceptableMethod);
    }
    if (chosen[1] == kUserPassword) {
        // Not offered without a user, yet the proxy wants a login we do not have.
        if (!proxy.hasUser()) {
            talk.fail(FailureKind::ProxyAuthFailed);
        }
        logIn(talk, proxy);
    } else if (chosen[1] != kNoLogin) {
        talk.fail(FailureKind::ProxyBadAnswer);
    }

    talk.send(std::string{kVersion, kConnect, 0} + destination(target) + byte(target.port >> 8) +
              byte(target.port & 0xFF));
    const std::string reply = talk.receiveExactly(4);
    if (reply[0] != kVersion) {
        talk.fail(FailureKind::ProxyBadAnswer);
    }
    if (reply[1] != 0) {
        talk.fail(FailureKind::Socks5Reply, static_cast<unsigned char>(reply[1]));
    }
    // BND.ADDR and BND.PORT: read to their end, so that the site's first byte is the next one.
    switch (reply[3]) {
        case kIpv4:
            talk.receiveExactly(4 + 2);
            break;
        case kIpv6:
            talk.receiveExactly(16 + 2);
            break;
        case kDomain:
            talk.receiveExactly(static_cast<unsigned char>(talk.receiveExactly(1)[0]) + 2u);
            break;
        default:
            talk.fail(FailureKind::ProxyBadAnswer);
    }
}

}  // namespace mervosk::http
