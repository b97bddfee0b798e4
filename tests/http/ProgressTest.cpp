// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// Checks the progress reports of GET: the client hands each body piece to the sink and, after each
// read, gives the progress callback the running count of body bytes. download runs one GET and
// gathers outcome, body and counts into a Download, which the cases compare whole, with pauses in
// the scripts forcing separate reads. HEAD requests are checked to read no body while still giving
// the Content-Length, and contentLength() to follow the last response, failed or not.
struct Download {
    std::string outcome;
    std::string body;
    std::vector<std::int64_t> progress;
};

// HttpError is caught and its text kept as the outcome, so a failure still returns whatever body
// and counts came before it.
Download download(HttpClient& client, const std::string& url) {
    Download result;
    try {
        client.get(
            url, [&](std::string_view piece) { result.body.append(piece); },
            [&](std::int64_t count) { result.progress.push_back(count); });
        result.outcome = "ok";
    } catch (const HttpError& error) {
        result.outcome = error.what();
    }
    return result;
}

struct ProgressCase {
    const char* name;
    Script reply;
    std::string body;
    std::vector<std::int64_t> progress;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class Progress : public testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, CountsBodyBytesPerRead) {
    ScriptedServer server;
    server.addReply(GetParam().reply);
    HttpClient client;
    client.setReadTimeout(1000);
    const Download got = download(client, server.url("/setup.exe"));
    EXPECT_EQ(got.outcome, "ok");
    EXPECT_EQ(got.body, GetParam().body);
    // Counts are cumulative, 3, 7, 10 for pieces of 3, 4 and 3 bytes. A head read with no body
    // bytes reports 0, chunked counts only chunk data, and the last chunk, a close or an interim
    // 100 adds no entry.
    EXPECT_EQ(got.progress, GetParam().progress);
}

// Pauses make each piece arrive in a read of its own.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Progress,
    testing::Values(
        ProgressCase{"BytesWithTheHeadThenBlocks",
                     Script()
                         .send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")
                         .pause(100ms)
                         .send("defg")
                         .pause(100ms)
                         .send("hij"),
                     "abcdefghij",
                     {3, 7, 10}},
        ProgressCase{"NothingWithTheHead",
                     Script().send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n").pause(100ms).send("data"),
                     "data",
                     {0, 4}},
        ProgressCase{
            "AllWithTheHead", Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwhole"), "whole", {5}},
        ProgressCase{"ZeroLength", Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), "", {0}},
        ProgressCase{"HeadInPieces",
                     Script().send("HTTP/1.1 200 OK\r\n").pause(100ms).send("Content-Length: 2\r\n\r\nok"),
                     "ok",
                     {2}},
        ProgressCase{"ChunkedCountsOnlyBody",
                     Script()
                         .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n")
                         .pause(100ms)
                         .send("2\r\nde\r\n")
                         .pause(100ms)
                         .send("0\r\n\r\n"),
                     "abcde",
                     {3, 5}},
        ProgressCase{"UntilClose",
                     Script().send("HTTP/1.1 200 OK\r\n\r\nab").pause(100ms).send("cd").pause(100ms).close(),
                     "abcd",
                     {2, 4}},
        ProgressCase{"AfterInterim100",
                     Script()
                         .send("HTTP/1.1 100 Continue\r\n\r\n")
                         .pause(100ms)
                         .send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxyz"),
                     "xyz",
                     {3}}),
    [](const testing::TestParamInfo<ProgressCase>& row) { return row.param.name; });

// A failing status gives nothing to the sink and no count, though the 404 carried nine body bytes.
TEST(Progress, FailedResponseGivesNeitherBodyNorProgress) {
    ScriptedServer server;
    server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"));
    HttpClient client;
    client.setReadTimeout(1000);
    const Download got = download(client, server.url("/"));
    EXPECT_EQ(got.outcome, "HTTP 404");
    EXPECT_EQ(got.body, "");
    EXPECT_TRUE(got.progress.empty());
}

TEST(Progress, LargeBodyEndsWithItsLength) {
    ScriptedServer server;
    // 3 MiB sent as 3072 pieces of 1024 bytes; reads may split them any way, so only the last
    // count and the order are checked.
    const std::size_t length = 3 * 1024 * 1024;
    server.addReply(Script()
                        .send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n")
                        .sendRepeated(std::string(1024, 'z'), length / 1024));
    HttpClient client;
    client.setReadTimeout(2000);
    const Download got = download(client, server.url("/"));
    EXPECT_EQ(got.outcome, "ok");
    EXPECT_EQ(got.body.size(), length);
    ASSERT_FALSE(got.progress.empty());
    EXPECT_EQ(got.progress.back(), static_cast<std::int64_t>(length));
    // Counts never go down from one read to the next.
    EXPECT_TRUE(std::is_sorted(got.progress.begin(), got.progress.end()));
}

TEST(Progress, EmptyCallbacksAreAllowed) {
    ScriptedServer server;
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_NO_THROW(client.get(server.url("/"), HttpClient::BodySink(), HttpClient::WorkProgress()));
}

// HEAD reads no body, tells no progress, and leaves the Content-Length to be read.
struct HeadCase {
    const char* name;
    std::string headers;
    std::int64_t contentLength;
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

class HeadRequest : public testing::TestWithParam<HeadCase> {};

TEST_P(HeadRequest, ReadsNoBodyAndGivesContentLength) {
    ScriptedServer server;
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\n" + GetParam().headers + "\r\n"));
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptHead(client, server.url("/setup.exe")), "ok");
    // -1 when the header is missing or the response is chunked; blanks around the number are
    // trimmed.
    EXPECT_EQ(client.contentLength(), GetParam().contentLength);
    // Had the client waited for a body, the next request would not get its answer on this connection.
    EXPECT_EQ(attemptGet(client, server.url("/next")), "ok");
    // A count of one shows the GET went over the HEAD's connection, so the HEAD left no body
    // unread on it.
    EXPECT_EQ(server.connectionCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HeadRequest,
                         testing::Values(HeadCase{"Length", "Content-Length: 123456\r\n", 123456},
                                         HeadCase{"Zero", "Content-Length: 0\r\n", 0},
                                         HeadCase{"Padded", "Content-Length:    42   \r\n", 42},
                                         HeadCase{"Missing", "", -1},
                                         HeadCase{"Chunked", "Transfer-Encoding: chunked\r\n", -1}),
                         [](const testing::TestParamInfo<HeadCase>& row) { return row.param.name; });

TEST(ContentLength, IsThatOfTheLastResponse) {
    ScriptedServer server;
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"));
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"));
    server.addReply(Script::reply("HTTP/1.1 404 No\r\nContent-Length: 3\r\n\r\nabc"));
    HttpClient client;
    client.setReadTimeout(300);
    // Before any request there is no length, hence -1.
    EXPECT_EQ(client.contentLength(), -1);
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(client.contentLength(), 5);
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
    EXPECT_EQ(client.contentLength(), -1);
    EXPECT_EQ(attemptGet(client, server.url("/")), "HTTP 404");
    // A failing response's length is still recorded.
    EXPECT_EQ(client.contentLength(), 3);
    // This client never called allowHttps, so https fails, and the length goes back to -1.
    EXPECT_EQ(attemptGet(client, "https://x/"), "https not supported");
    EXPECT_EQ(client.contentLength(), -1);
}

TEST(HeadRequest, RedirectFails) {
    ScriptedServer server;
    server.addReply(Script::reply("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"));
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptHead(client, server.url("/")), "redirect to /elsewhere");
    // The redirect is reported, not followed: the server sees a single request.
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace mervosk::http
