// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/FailureText.h"

namespace mervosk::http {
namespace {

// Turns the fixed lead into a std::string and appends the system's or TLS library's words. With an
// empty detail the text ends in ": ", so cases where detail may be missing check for that first.
std::string withDetail(const char* lead, const std::string& detail) {
    return lead + detail;
}

// The names RFC 1928 gives its reply codes.
std::string socks5Reply(int code) {
    // Codes 1 to 8 have their own names. Any other code, including 0 or 9, keeps its number, so
    // status 9 reads "SOCKS5: reply code 9".
    switch (code) {
        case 1:
            return "SOCKS5: general SOCKS server failure";
        case 2:
            return "SOCKS5: connection not allowed by ruleset";
        case 3:
            return "SOCKS5: network unreachable";
        case 4:
            return "SOCKS5: host unreachable";
        case 5:
            return "SOCKS5: connection refused";
        case 6:
            return "SOCKS5: TTL expired";
        case 7:
            return "SOCKS5: command not supported";
        case 8:
            return "SOCKS5: address type not supported";
        default:
            return "SOCKS5: reply code " + std::to_string(code);
    }
}

// Without the redirections: every kind has words here, so a new one cannot go without.
std::string ownText(const Failure& f) {
    // Each case returns at once, so nothing falls through. Kinds that carry data read only the
    // Failure fields named beside them in FailureKind; any other field a caller filled is ignored
    // here.
    switch (f.kind) {
        case FailureKind::Other:
            // Other is not a request's failure, so its detail is shown as it stands, even when
            // empty.
            return f.detail;
        case FailureKind::AddressEmpty:
            return "empty address";
        case FailureKind::AddressLineBreak:
            return "address contains a line break";
        case FailureKind::AddressNotGbk:
            return "address has a character GBK cannot hold";
        case FailureKind::AddressNoSchemeOrHost:
            return "address has no scheme and host";
        case FailureKind::AddressNoHost:
            return "address has no host";
        case FailureKind::PortNotNumber:
            return "port is not a number";
        case FailureKind::PortOutOfRange:
            return "port out of range";
        case FailureKind::HttpsNotEnabled:
            return "https not supported";
        case FailureKind::SchemeNotSupported:
            return "scheme \"" + f.scheme + "\" not supported";
        case FailureKind::HostNotFound:
            // The resolver's words are added only when it gave some: an empty detail gives just
            // "host not found", while detail "no such name" gives "host not found: no such name".
            return f.detail.empty() ? "host not found" : withDetail("host not found: ", f.detail);
        case FailureKind::NameServerUnreachable:
            return "host not found (name server not reachable)";
        case FailureKind::Refused:
            return "connection refused";
        case FailureKind::NetworkUnreachable:
            return "network unreachable";
        case FailureKind::HostUnreachable:
            return "host unreachable";
        case FailureKind::ConnectTimedOut:
            return "connect timed out";
        case FailureKind::ConnectFailed:
            return withDetail("connect failed: ", f.detail);
        case FailureKind::WaitFailed:
            return withDetail("wait failed: ", f.detail);
        case FailureKind::SendLost:
            return "connection lost while sending";
        case FailureKind::SendFailed:
            return withDetail("send failed: ", f.detail);
        case FailureKind::Reset:
            return "connection reset";
        case FailureKind::ReadTimedOut:
            return "read timed out";
        case FailureKind::RowTimedOut:
            return "whole request timed out";
        case FailureKind::ReadFailed:
            return withDetail("read failed: ", f.detail);
        case FailureKind::ClosedBeforeHead:
            return "connection closed before headers";
        case FailureKind::ClosedInsideChunkedBody:
            return "connection closed inside chunked body";
        case FailureKind::HeaderLineTooLong:
            return "header line too long";
        case FailureKind::HeadTooLarge:
            return "headers too large";
        case FailureKind::BadStatusLine:
            return "bad status line";
        case FailureKind::BadChunkSize:
            return "bad chunk size";
        case FailureKind::BadChunkedBody:
            return "bad chunked body";
        case FailureKind::ConflictingLength:
            return "conflicting Content-Length";
        case FailureKind::TooManyInterim:
            return "too many interim responses";
        case FailureKind::ResponseTooLarge:
            return "response too large";
        case FailureKind::HttpStatus:
            // Only the number is shown, without a reason phrase: status 404 gives "HTTP 404".
            return "HTTP " + std::to_string(f.status);
        case FailureKind::RedirectNotFollowed:
            return "redirect to " + f.location;
        case FailureKind::RedirectLimit:
            return "redirect limit reached";
        case FailureKind::RedirectLoop:
            return "redirect loop";
        case FailureKind::RedirectHttpsNotEnabled:
            return "redirect to https not allowed";
        case FailureKind::RedirectSchemeNotAllowed:
            return "redirect to " + f.scheme + " not allowed";
        case FailureKind::CertificateExpired:
            return "certificate expired";
        case FailureKind::CertificateNotYetValid:
            return "certificate not yet valid";
        case FailureKind::CertificateOtherHost:
            return "certificate is for another host";
        case FailureKind::CertificateIssuerUnknown:
            return "certificate issuer unknown";
        case FailureKind::CertificateRevoked:
            return "certificate revoked";
        case FailureKind::CertificateOther:
            return withDetail("certificate not accepted: ", f.detail);
        case FailureKind::TlsHandshakeTimedOut:
            return "TLS handshake timed out";
        case FailureKind::TlsHandshake:
            return withDetail("TLS handshake failed: ", f.detail);
        case FailureKind::TlsSetup:
            return withDetail("TLS setup failed: ", f.detail);
        case FailureKind::TlsReadFailed:
            return withDetail("TLS read failed: ", f.detail);
        case FailureKind::TrustUnloadable:
            // An empty file means the system's certificates, so the " from ..." part is left out.
            // File "" with detail "x" gives "trusted certificates cannot be loaded: x". The detail
            // is appended even when empty.
            return "trusted certificates cannot be loaded" + (f.file.empty() ? "" : " from " + f.file) + ": " +
                   f.detail;
        case FailureKind::ProxyNotFound:
            return f.detail.empty() ? "proxy host not found" : withDetail("proxy host not found: ", f.detail);
        case FailureKind::ProxyRefused:
            return "proxy refused";
        case FailureKind::ProxyUnreachable:
            return "proxy unreachable";
        case FailureKind::ProxyTimedOut:
            return "proxy timed out";
        case FailureKind::ProxyConnectFailed:
            return withDetail("proxy connect failed: ", f.detail);
        case FailureKind::ProxyClosed:
            return "proxy closed the connection";
        case FailureKind::ProxyBadAnswer:
            return "proxy answer not understood";
        case FailureKind::ProxyAuthFailed:
            return "proxy authentication failed";
        case FailureKind::ProxyConnectStatus:
            return "proxy: CONNECT answered " + std::to_string(f.status);
        case FailureKind::Socks5NoAcceptableMethod:
            return "SOCKS5: no acceptable authentication method";
        case FailureKind::Socks5Reply:
            // Socks5Reply keeps its reply code in the status field, so that field is passed
            // through here.
            return socks5Reply(f.status);
        case FailureKind::Socks5HostTooLong:
            return "SOCKS5: host name too long";
        case FailureKind::ProxyRequestFailed:
            return "proxy " + f.proxy + " returned no readable answer (" +
                   ownText({.kind = f.cause, .detail = f.detail}) + ")";
        case FailureKind::ProxiesLeftOut:
            return "all proxies left out";
        case FailureKind::TooManyOpenFiles:
            // The program's own words, as the window's: the system's would read as the site's failure.
            return "打开的文件太多";
    }
    // Reached only when kind holds a value outside the listed enumerators, since every listed one
    // returns above. The detail is then the only text available.
    return f.detail;
}

}  // namespace

std::string failureText(const Failure& failure) {
    std::string out = ownText(failure);
    // Without redirections the own text is returned as it is, with no empty parentheses.
    if (failure.redirects.empty()) {
        return out;
    }
    out += " (redirects: ";
    // Keeps the order in which the redirections happened, matching how Failure stores them.
    for (std::size_t i = 0; i < failure.redirects.size(); ++i) {
        out.append(i == 0 ? "" : " -> ").append(failure.redirects[i]);
    }
    return out + ")";
}

}  // namespace mervosk::http
