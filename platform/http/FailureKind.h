// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

namespace mervosk::http {

/// What went wrong with a request, one value for each thing the user may be told. The fields a kind uses
/// are named beside it (see Failure).
enum class FailureKind : std::uint8_t {
    Other,  ///< not a request's failure: its text is all there is (detail)

    // The address, refused before anything is sent.
    AddressEmpty,
    AddressLineBreak,
    AddressNotGbk,
    AddressNoSchemeOrHost,
    AddressNoHost,
    PortNotNumber,
    PortOutOfRange,
    HttpsNotEnabled,
    SchemeNotSupported,  ///< scheme

    // Finding and reaching the server.
    HostNotFound,  ///< detail: the resolver's words, when it said more than "not found"
    NameServerUnreachable,
    Refused,
    NetworkUnreachable,
    HostUnreachable,
    ConnectTimedOut,
    ConnectFailed,  ///< detail
    WaitFailed,     ///< detail

    // Sending and receiving.
    SendLost,
    SendFailed,  ///< detail
    Reset,
    ReadTimedOut,
    ReadFailed,  ///< detail

    // A response that cannot be read.
    ClosedBeforeHead,
    ClosedInsideChunkedBody,
    HeaderLineTooLong,
    HeadTooLarge,
    BadStatusLine,
    BadChunkSize,
    BadChunkedBody,
    ConflictingLength,
    TooManyInterim,
    ResponseTooLarge,

    // A response that says no.
    HttpStatus,           ///< status
    RedirectNotFollowed,  ///< location

    // Following redirections.
    RedirectLimit,
    RedirectLoop,
    RedirectHttpsNotEnabled,
    RedirectSchemeNotAllowed,  ///< scheme

    // TLS.
    CertificateExpired,
    CertificateNotYetValid,
    CertificateOtherHost,
    CertificateIssuerUnknown,
    CertificateRevoked,
    CertificateOther,  ///< detail: the verifier's words
    TlsHandshakeTimedOut,
    TlsHandshake,     ///< detail
    TlsSetup,         ///< detail
    TlsReadFailed,    ///< detail
    TrustUnloadable,  ///< file (may be empty: the system's certificates), detail

    // The site's name does not fit the way to it.
    Socks5HostTooLong,  ///< the site's name is over the 255 bytes SOCKS5 can carry; nothing is sent

    // The proxy a request goes through; proxy: its "host:port". Only these are the proxy's own: after the
    // tunnel stands, or once a readable answer to an absolute-form request has begun, every failure is the site's,
    // and so is a silence once an absolute-form request is written.
    ProxyNotFound,             ///< proxy, detail: the resolver's words, when it said more than "not found"
    ProxyRefused,              ///< proxy
    ProxyUnreachable,          ///< proxy
    ProxyTimedOut,             ///< proxy: connecting, or the proxy's answer in the handshake
    ProxyConnectFailed,        ///< proxy, detail
    ProxyClosed,               ///< proxy: it closed or reset the connection during the handshake
    ProxyBadAnswer,            ///< proxy: an answer that is neither HTTP nor SOCKS5
    ProxyAuthFailed,           ///< proxy: user and password refused (407, or SOCKS5 user/password)
    ProxyConnectStatus,        ///< proxy, status: what the HTTP proxy answered to CONNECT
    Socks5NoAcceptableMethod,  ///< proxy: it takes none of the ways to log in that we offer
    Socks5Reply,               ///< proxy, status: the reply code (RFC 1928), 1 to 255
    ProxyRequestFailed,        ///< proxy, cause, detail: an HTTP proxy took an absolute-form request and sent
                               ///< back no readable answer (closed, reset, garbage); cause says how it failed
    ProxiesLeftOut,            ///< every proxy of the run has been left out (unreachable, or breaking off)

    // The machine the run is on.
    TooManyOpenFiles,  ///< no descriptor could be had (EMFILE, ENFILE): a socket, a pipe, a file

    RowTimedOut  ///< the whole request, redirections included, took longer than its limit
};

/// The failures that are the proxy's, not the site's: the user changes the proxy, not the address.
constexpr bool isProxyFailure(FailureKind kind) {
    return kind >= FailureKind::ProxyNotFound && kind <= FailureKind::ProxiesLeftOut;
}

}  // namespace mervosk::http
