// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// A server's bytes, cut into pieces, through the client's response reading. The same bytes in one piece
// must give the same head, body and error as in pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/answer/ResponseReceiver.h"

namespace {

using mervosk::http::HttpError;
using mervosk::http::ResponseHead;
using mervosk::http::ResponseListener;
using mervosk::http::ResponseReceiver;

struct Seen : ResponseListener {
    void onHead(const ResponseHead& head) override {
        if (heads++ != 0) {
            std::abort();  // one final head per response
        }
        status = head.status;
    }
    void onBody(std::string_view piece) override {
        if (heads == 0) {
            std::abort();  // body before head
        }
        body.append(piece);
    }

    int heads = 0;
    int status = 0;
    std::string body;
};

struct Result {
    int status = 0;
    std::string body;
    std::optional<std::string> error;
    bool done = false;
    bool operator==(const Result&) const = default;
};

Result receive(bool noBody, const std::vector<std::string_view>& pieces, bool closeAtEnd) {
    Seen seen;
    Result result;
    ResponseReceiver receiver(noBody, seen);
    try {
        for (const std::string_view piece : pieces) {
            receiver.feed(piece);
            if (receiver.done()) {
                break;
            }
        }
        if (closeAtEnd) {
            receiver.feedEnd();
        }
    } catch (const HttpError& e) {
        result.error = e.what();
    }
    if (receiver.headDone() && receiver.head().status != seen.status) {
        std::abort();
    }
    if (!result.error && seen.body.size() > receiver.bodyBytes()) {
        std::abort();  // body bytes on the wire include every byte handed on
    }
    result.status = seen.status;
    result.body = std::move(seen.body);
    result.done = receiver.done();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool noBody = input.ConsumeBool();
    const bool closeAtEnd = input.ConsumeBool();
    // Piece sizes come first, the server's bytes after them.
    std::vector<std::size_t> sizes(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::size_t& pieceSize : sizes) {
        pieceSize = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    }
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    std::vector<std::string_view> pieces;
    std::string_view rest = bytes;
    for (const std::size_t pieceSize : sizes) {
        pieces.push_back(rest.substr(0, pieceSize));
        rest.remove_prefix(pieces.back().size());
    }
    pieces.push_back(rest);

    const Result inPieces = receive(noBody, pieces, closeAtEnd);
    const Result whole = receive(noBody, {std::string_view(bytes)}, closeAtEnd);
    if (!(inPieces == whole)) {
        std::abort();
    }
    return 0;
}
