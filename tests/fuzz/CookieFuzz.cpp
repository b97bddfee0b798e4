// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// Set-Cookie values from many hosts into one jar: whatever they hold, a host that none of them
// domain-matches gets back only its own cookie, and the jar stays within its bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/http/cookies/CookieJar.h"

namespace {

using mervosk::http::CookieJar;

constexpr std::string_view kVictim = "victim.example";

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The victim itself or a host below it: such a host may set cookies for the victim.
bool reachesVictim(const std::string& host) {
    const std::string name = lower(host);
    return name == kVictim ||
           (name.size() > kVictim.size() && name.ends_with(kVictim) && name[name.size() - kVictim.size() - 1] == '.');
}

std::string pickHost(FuzzedDataProvider& input) {
    static constexpr std::array<std::string_view, 10> known = {
        "a.com", "www.a.com", "A.Com", "github.io", "x.github.io", "co.uk", "b.co.uk", "127.0.0.1", "[::1]", "example"};
    if (input.ConsumeBool()) {
        return std::string(known[input.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
    }
    return input.ConsumeRandomLengthString(40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CookieJar jar;
    jar.take("sid=1; Path=/", kVictim, "/");
    bool victimReached = false;
    for (int take = 0; take < 64 && input.remaining_bytes() > 0; ++take) {
        const std::string host = pickHost(input);
        const std::string requestPath = input.ConsumeRandomLengthString(40);
        const std::string setCookie = input.ConsumeRandomLengthString(300);
        victimReached = victimReached || reachesVictim(host);
        jar.take(setCookie, host, requestPath);
        if (jar.size() > CookieJar::maxCookies) {
            std::abort();
        }
        // Asked for any host and path, the jar answers without failing and the same way twice.
        const std::string askedHost = pickHost(input);
        const std::string askedPath = input.ConsumeRandomLengthString(40);
        if (jar.headerFor(askedHost, askedPath) != jar.headerFor(askedHost, askedPath)) {
            std::abort();
        }
    }
    if (!victimReached && jar.headerFor(kVictim, "/any") != "sid=1") {
        std::abort();  // another site planted or pushed out a cookie of the victim
    }
    return 0;
}
