// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// A page's bytes, cut into pieces, through the page check. The same bytes in one piece must give the same
// verdict as in pieces, and the scan must stay within its limits whatever the page.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/http/answer/ResponseHead.h"
#include "submission/linkcheck/PageCheck.h"

namespace {

using namespace mervosk;

submission::LinkVerdict check(const http::ResponseHead& head, const html::ScanLimits& limits,
                              const std::vector<std::string_view>& pieces) {
    static const auto domain = submission::LinkDomain::fromTyped("example.com");
    submission::PageCheck page(*domain, head, limits);
    for (const std::string_view piece : pieces) {
        page.feed(piece);
    }
    return page.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static const char* const contentTypes[] = {"text/html", "text/html; charset=gbk", "text/html; charset=big5",
                                               "text/plain; charset=utf-8", "application/xhtml+xml"};
    http::ResponseHead head;
    head.status = 200;
    head.contentType = contentTypes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(contentTypes) - 1)];
    if (input.ConsumeBool()) {
        head.robotsTags.push_back("googlebot: noindex, nofollow");
    }
    html::ScanLimits limits;
    // Small limits now and then, so that the ways a scan stops are reached too; processor time is not
    // limited, as it differs from one run to the next.
    limits.cpuBase = std::chrono::hours(1);
    if (input.ConsumeBool()) {
        limits.depth = input.ConsumeIntegralInRange<int>(1, 64);
        limits.pendingBytes = input.ConsumeIntegralInRange<std::size_t>(64, 4096);
    }
    limits.blockBytes = input.ConsumeIntegralInRange<std::size_t>(32, 16384);
    std::vector<std::size_t> sizes(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::size_t& pieceSize : sizes) {
        pieceSize = input.ConsumeIntegralInRange<std::size_t>(0, 256);
    }
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    std::vector<std::string_view> pieces;
    std::string_view rest = bytes;
    for (const std::size_t pieceSize : sizes) {
        pieces.push_back(rest.substr(0, pieceSize));
        rest.remove_prefix(pieces.back().size());
    }
    pieces.push_back(rest);

    const submission::LinkVerdict inPieces = check(head, limits, pieces);
    const submission::LinkVerdict whole = check(head, limits, {std::string_view(bytes)});
    // The reason too: a page that crosses two limits names the one crossed first, however it was split.
    if (!(inPieces == whole)) {
        std::abort();
    }
    return 0;
}
