// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/RedirectTarget.h"

#include <vector>

namespace mervosk::http {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// RFC 3986 §5.2.4 on a path that starts with "/".
std::string removeDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    bool trailingSlash = false;
    // Starts past the leading slash; looping until start passes the size makes a path ending in
    // "/" yield a last empty segment, which is kept, so "/a/" stays "/a/".
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        // Only a final "." or ".." asks for a trailing slash: "/a/b/.." becomes "/a/", while
        // "/a/b/../c" becomes "/a/c".
        trailingSlash = end == path.size() && (segment == "." || segment == "..");
        if (segment == "..") {
            // A ".." above the root is dropped, so "/.." gives "/".
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string_view segment : kept) {
        out.append("/").append(segment);
    }
    if (trailingSlash || out.empty()) {
        out.push_back('/');
    }
    return out;
}

// Dot segments go from the path; the query stays as it is.
std::string cleanTarget(std::string_view target) {
    const std::size_t query = target.find('?');
    std::string out = removeDotSegments(target.substr(0, query));
    if (query != std::string_view::npos) {
        out.append(target.substr(query));
    }
    return out;
}

}  // namespace

std::string schemeOf(std::string_view address) {
    if (address.empty() || !isAlpha(address.front())) {
        return {};
    }
    for (std::size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':') {
            std::string scheme(address.substr(0, i));
            for (char& s : scheme) {
                if (s >= 'A' && s <= 'Z') {
                    s = static_cast<char>(s - 'A' + 'a');
                }
            }
            return scheme;
        }
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return {};
}

std::string resolveLocation(const UrlParts& base, std::string_view location) {
    location = location.substr(0, location.find('#'));
    if (!schemeOf(location).empty()) {
        return std::string(location);
    }
    if (location.rfind("//", 0) == 0) {
        return base.scheme + ":" + std::string(location);
    }
    std::string origin = base.scheme + "://" + base.host;
    // The port is written only when the base address named one.
    if (base.portGiven) {
        origin.append(":").append(std::to_string(base.port));
    }
    if (location.empty()) {
        return origin + base.target;
    }
    if (location.front() == '/') {
        return origin + cleanTarget(location);
    }
    const std::string_view basePath = base.path();
    if (location.front() == '?') {
        return origin + std::string(basePath) + std::string(location);
    }
    // A relative path joins the base path up to its last slash: base path "/a/b" with "../c" makes
    // "/a/../c", cleaned to "/c".
    const std::string directory(basePath.substr(0, basePath.rfind('/') + 1));
    return origin + cleanTarget(directory + std::string(location));
}

}  // namespace mervosk::http
