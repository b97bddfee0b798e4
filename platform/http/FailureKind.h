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
    TlsHandshake,    ///< detail
    TlsSetup,        ///< detail
    TlsReadFailed,   ///< detail
    TrustUnloadable  ///< file (may be empty: the system's certificates), detail
};

}  // namespace mervosk::http
