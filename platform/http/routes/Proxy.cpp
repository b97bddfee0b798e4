// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/Proxy.h"

#include <vector>

#include <openssl/evp.h>
#include <boost/asio/ip/address.hpp>

#include "platform/http/routes/ProxyFormatError.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"
#include "platform/text/HexDigit.h"

namespace mervosk::http {
namespace {

// Each "%" must be followed by two hex digits, read high then low; a "%4" at the end, or "%g1",
// throws instead of passing through. Example: "p%40ss" gives "p@ss", the index skipping the two
// digits it consumed.
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        const int high = i + 2 < text.size() ? text::hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? text::hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            throw ProxyFormatError("代理的用户名或密码中，% 后须跟两位十六进制数字（% 本身写作 %25）");
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// The value is checked before each digit is added, so it is at most 655359 when the loop ends and
// cannot wrap; "", "0" and "65536" are refused, and "8080" gives 8080.
std::uint16_t portOf(std::string_view digits) {
    if (digits.empty()) {
        throw ProxyFormatError("代理缺少端口（写作 主机:端口）");
    }
    unsigned value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9' || value > 65535) {
            throw ProxyFormatError("代理端口须为 1 到 65535 之间的数字");
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        throw ProxyFormatError("代理端口须为 1 到 65535 之间的数字");
    }
    return static_cast<std::uint16_t>(value);
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// The host and port after the user part: "host:port", "1.2.3.4:port" or "[v6]:port".
void takeHostAndPort(std::string_view text, Proxy& proxy) {
    if (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    if (text.find_first_of("/?#") != std::string_view::npos) {
        throw ProxyFormatError("代理只写 主机:端口，不能带路径");
    }
    std::string_view host;
    std::string_view rest;
    // A bracketed host must parse as an IPv6 address; the brackets are not kept, so "[::1]:8080"
    // stores "::1".
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            throw ProxyFormatError("代理主机名无效");
        }
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        boost::system::error_code ec;
        boost::asio::ip::make_address_v6(std::string(host), ec);
        if (ec) {
            throw ProxyFormatError("代理主机名无效");
        }
    } else {
        // Without brackets the first ":" ends the host, so an unbracketed IPv6 address is refused:
        // "::1:80" leaves an empty host and "fe80::1:80" a port of ":1:80". Host characters are
        // limited to letters, digits, "-", "." and "_".
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
        for (const char c : host) {
            if (!isNameCharacter(c)) {
                throw ProxyFormatError("代理主机名无效");
            }
        }
    }
    if (host.empty()) {
        throw ProxyFormatError("代理缺少主机名");
    }
    // After the host only ":" may follow; other text after "]" counts as a bad host, and nothing
    // at all as a missing port.
    if (rest.empty() || rest.front() != ':') {
        if (!rest.empty()) {
            throw ProxyFormatError("代理主机名无效");
        }
        throw ProxyFormatError("代理缺少端口（写作 主机:端口）");
    }
    proxy.host = std::string(host);
    proxy.port = portOf(rest.substr(1));
}

}  // namespace

// Names cannot hold ":" (see isNameCharacter), so a colon in the host marks an IPv6 address, which
// gets brackets: "::1" with port 1080 gives "[::1]:1080".
std::string Proxy::endpoint() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string Proxy::display() const {
    return (kind == Kind::Socks5 ? "socks5://" : "http://") + endpoint();
}

std::string Proxy::basicCredentials() const {
    const std::string plain = user + ":" + password;
    // Base64 takes 4 bytes for each started group of 3, and EVP_EncodeBlock writes a NUL after
    // them: "u:p" (3 bytes) needs 4 + 1. The returned length leaves the NUL out.
    std::vector<unsigned char> encoded(4 * ((plain.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                                       static_cast<int>(plain.size()));
    return "Basic " + std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length));
}

Proxy parseProxy(std::string_view text) {
    text = text::trimBlanks(text, text::kSpaceTabLineEnds);
    if (text.empty()) {
        throw ProxyFormatError("代理为空");
    }
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) {
        throw ProxyFormatError("代理须写作 http://主机:端口 或 socks5://主机:端口");
    }
    Proxy proxy;
    const std::string scheme = text::asciiLower(text.substr(0, schemeEnd));
    if (scheme == "http") {
        proxy.kind = Proxy::Kind::Http;
    } else if (scheme == "socks5" || scheme == "socks5h") {
        proxy.kind = Proxy::Kind::Socks5;
    } else {
        throw ProxyFormatError("不支持的代理类型（只支持 http:// 和 socks5://）");
    }
    std::string_view rest = text.substr(schemeEnd + 3);
    // The last "@" splits the user part from the host, so a raw "@" in the password survives; user
    // and password split at the first ":" before it, leaving any later ":" in the password.
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        const std::size_t colon = userInfo.find(':');
        proxy.user = percentDecoded(userInfo.substr(0, colon));
        if (colon != std::string_view::npos) {
            proxy.password = percentDecoded(userInfo.substr(colon + 1));
        }
        if (proxy.user.empty()) {
            throw ProxyFormatError("代理的 @ 前缺少用户名");
        }
        // In Basic credentials the first ":" ends the user, so a user with one would be misread;
        // SOCKS5 sends each of user and password behind a one-byte length, hence the 255-byte
        // bound.
        if (proxy.kind == Proxy::Kind::Http && proxy.user.find(':') != std::string::npos) {
            throw ProxyFormatError("HTTP 代理的用户名不能含有冒号");
        }
        if (proxy.kind == Proxy::Kind::Socks5 && (proxy.user.size() > 255 || proxy.password.size() > 255)) {
            throw ProxyFormatError("SOCKS5 代理的用户名和密码各不能超过 255 字节");
        }
        rest.remove_prefix(at + 1);
    }
    takeHostAndPort(rest, proxy);
    return proxy;
}

}  // namespace mervosk::http
