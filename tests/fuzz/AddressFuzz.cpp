// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// Address forming and splitting: a template with its placeholder put back gives the template again; an
// address that splits is formed again from its parts and splits into the same parts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/http/HttpClient.h"
#include "platform/http/UrlParts.h"
#include "submission/AddressForming.h"

namespace {

using mervosk::http::HttpError;
using mervosk::http::splitUrl;
using mervosk::http::UrlParts;
using mervosk::submission::formAddress;
using mervosk::submission::kDomainPlaceholder;

// Counts non-overlapping occurrences of the placeholder, resuming each search just past the end of
// the previous match.
std::size_t placeholders(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(kDomainPlaceholder); at != std::string_view::npos;
         at = text.find(kDomainPlaceholder, at + kDomainPlaceholder.size())) {
        ++count;
    }
    return count;
}

void checkForming(std::string_view linkTemplate, std::string_view domain) {
    const std::string address = formAddress(linkTemplate, domain);
    const std::size_t count = placeholders(linkTemplate);
    // Each placeholder replaced by the domain changes the length by the domain size minus the
    // placeholder size. Both sides are written as sums so no unsigned subtraction can wrap.
    // Example: a 10-byte placeholder appearing twice in a 30-byte template, with a 4-byte domain,
    // must give 30 - 20 + 8 = 18 bytes.
    if (address.size() + count * kDomainPlaceholder.size() != linkTemplate.size() + count * domain.size()) {
        std::abort();
    }
    // Putting the placeholder in for itself must give the template back byte for byte.
    if (formAddress(linkTemplate, kDomainPlaceholder) != linkTemplate) {
        std::abort();
    }
}

// Rebuilds an address from split parts and writes the port only when it is not 80. An https
// address on 443 therefore comes back with ":443" and must still split into the same parts.
std::string joined(const UrlParts& parts) {
    std::string address = parts.scheme + "://" + parts.host;
    if (parts.port != 80) {
        address += ":" + std::to_string(parts.port);
    }
    return address + parts.target;
}

void checkSplitting(std::string_view address) {
    UrlParts parts;
    try {
        parts = splitUrl(address);
    } catch (const HttpError&) {
        return;
    }
    // Whatever splitUrl accepts must have a scheme, a host, a nonzero port, and a target that
    // begins with '/' and starts with path().
    if (parts.scheme.empty() || parts.host.empty() || parts.port == 0 || parts.target.empty() ||
        parts.target.front() != '/' || parts.target.substr(0, parts.path().size()) != parts.path()) {
        std::abort();
    }
    const UrlParts again = splitUrl(joined(parts));
    if (again.scheme != parts.scheme || again.host != parts.host || again.port != parts.port ||
        again.target != parts.target) {
        std::abort();
    }
    // resolvableHost is derived from host and may only shorten it, never lengthen it.
    if (parts.resolvableHost().size() > parts.host.size()) {
        std::abort();
    }
}

}  // namespace

// Up to the first 64 bytes become the domain and the rest become the template. The template is
// split both as given and after forming, and libFuzzer expects 0 back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string domain = input.ConsumeRandomLengthString(64);
    const std::string linkTemplate = input.ConsumeRemainingBytesAsString();
    checkForming(linkTemplate, domain);
    checkSplitting(linkTemplate);
    checkSplitting(formAddress(linkTemplate, domain));
    return 0;
}
