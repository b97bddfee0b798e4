// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using testsupport::Script;
using testsupport::ScriptedServer;

// Peak resident size of this process so far, in KiB.
long peakResidentKiB() {
    // Checks that a 64 MiB response body, framed as chunked, by Content-Length or by the server's
    // close, is passed through without the client holding it in memory. Each case scripts a head,
    // 1024 repeats of a 64 KiB piece and a tail, and compares the process's peak resident size
    // before and after the download.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a high-water mark, so the difference after the GET measures only growth beyond
    // the peak reached before it.
    return usage.ru_maxrss;
}

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kPieces = 1024;  // 64 MiB in all

struct LargeCase {
    const char* name;
    std::string head;
    std::string piece;
    std::string tail;
};

void PrintTo(const LargeCase& c, std::ostream* os) {
    *os << c.name;
}

class ThrownAwayBody : public testing::TestWithParam<LargeCase> {};

TEST_P(ThrownAwayBody, IsNotHeldInMemory) {
    ScriptedServer server;
    server.addReply(
        Script().send(GetParam().head).sendRepeated(GetParam().piece, kPieces).send(GetParam().tail).close());
    HttpClient client;
    client.setReadTimeout(5000);
    const long before = peakResidentKiB();
    EXPECT_EQ(attemptGet(client, server.url("/big")), "ok");
    // Holding the body would raise the peak by its 64 MiB.
    EXPECT_LT(peakResidentKiB() - before, 16 * 1024);
}

// The chunk size line is hexadecimal: 10000 is 65536, exactly kPiece, and the piece is followed by
// the chunk's own CR LF.
const std::string kChunk = std::string("10000\r\n") + std::string(kPiece, 'c') + "\r\n";

// The Content-Length case announces 65536 × 1024 = 67108864 bytes; the chunked tail is the
// zero-size last chunk; the until-close case ends when the script closes.
INSTANTIATE_TEST_SUITE_P(
    Framings, ThrownAwayBody,
    testing::Values(LargeCase{"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", kChunk, "0\r\n\r\n"},
                    LargeCase{"ContentLength",
                              "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPiece* kPieces) + "\r\n\r\n",
                              std::string(kPiece, 'l'), ""},
                    LargeCase{"UntilClose", "HTTP/1.1 200 OK\r\n\r\n", std::string(kPiece, 'u'), ""}),
    [](const testing::TestParamInfo<LargeCase>& row) { return row.param.name; });

}  // namespace
}  // namespace mervosk::http
