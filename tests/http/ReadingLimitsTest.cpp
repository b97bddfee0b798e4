// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/answer/HeadReader.h"
#include "platform/http/answer/ResponseReceiver.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// What tolerance does not excuse: each stays a failure, and the client works on afterwards.
struct FailureCase {
    // Used both as the printed parameter and, through the name generator below, as the test name
    // suffix, so each name must be unique and made only of letters, digits and underscores.
    const char* name;
    Script reply;
    // Exact text attemptGet must return for the first request.
    std::string outcome;
};

// gtest finds this through argument-dependent lookup when it prints a parameter, so failure
// messages show only the name and not replies that run past sixteen kilobytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StillFails : public testing::TestWithParam<FailureCase> {};

// The second request must come back "ok", so each failure in the table must leave the client able
// to send another request to the same server.
TEST_P(StillFails, AndTheNextRequestSucceeds) {
    ScriptedServer server;
    server.addReply(GetParam().reply);
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptGet(client, server.url("/1")), GetParam().outcome);
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
}

// Head with no Content-Length, so the body that each chunk case appends is framed by chunk size
// lines alone.
const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Counts the 8-byte "X-Long: " prefix in `length` but not `end`: lineOf(16385, "\n") is 8 bytes
// plus 16377 'a's, 16385 bytes before the line feed. A length under 8 wraps the unsigned
// subtraction.
std::string lineOf(std::size_t length, const char* end) {
    return "X-Long: " + std::string(length - 8, 'a') + end;
}

// HtmlInsteadOfAHead shows a head must open with an HTTP version. ConflictingContentLengthAfter404
// is reported by its status and not as a conflict. ChunkSizeTooLarge has seventeen hex digits,
// more than 64 bits hold. ChunkSizeLineOverTheLimit sends a 16400-byte chunk extension with no
// line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, StillFails,
    testing::Values(
        FailureCase{"NoVersion", Script::reply("200 OK\r\nContent-Length: 0\r\n\r\n"), "bad status line"},
        FailureCase{"NoVersionBareLf", Script::reply("200 OK\nContent-Length: 0\n\n"), "bad status line"},
        FailureCase{"HtmlInsteadOfAHead", Script().send("<html><body>hi</body></html>\n").close(), "bad status line"},
        FailureCase{"VersionWithoutNumber", Script::reply("HTTP/ 200 OK\r\n\r\n"), "bad status line"},
        FailureCase{"OtherMajorVersion", Script::reply("HTTP/3 200 OK\r\n\r\n"), "bad status line"},
        FailureCase{"NoStatus", Script::reply("HTTP/1.1\r\nContent-Length: 0\r\n\r\n"), "bad status line"},
        FailureCase{"FourDigitStatus", Script::reply("HTTP/1.1 2000 OK\r\n\r\n"), "bad status line"},
        FailureCase{"TwoDigitStatusBareLf", Script::reply("HTTP/1.1 20\n\n"), "bad status line"},
        FailureCase{"EmptyStatusLine", Script::reply("\r\nHTTP/1.1 200 OK\r\n\r\n"), "bad status line"},
        FailureCase{"HeadCutOffBareLf", Script().send("HTTP/1.1 200 OK\nContent-Length: 0\n").close(),
                    "connection closed before headers"},
        FailureCase{"LineOverTheLimitBareLf",
                    Script::reply("HTTP/1.1 200 OK\n" + lineOf(16385, "\n") + "Content-Length: 0\n\n"),
                    "header line too long"},
        FailureCase{"ConflictingContentLength",
                    Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok!"),
                    "conflicting Content-Length"},
        FailureCase{"ConflictingContentLengthList", Script::reply("HTTP/1.1 200 OK\nContent-Length: 2, 3\n\nok!"),
                    "conflicting Content-Length"},
        FailureCase{"ConflictingContentLengthAfter404",
                    Script::reply("HTTP/1.1 404 No\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok!"), "HTTP 404"},
        FailureCase{"ChunkSizeNotHex", Script::reply(kChunkedHead + "zz\r\nok\r\n0\r\n\r\n"), "bad chunk size"},
        FailureCase{"ChunkSizeMissing", Script::reply(kChunkedHead + "\r\nok\r\n0\r\n\r\n"), "bad chunk size"},
        FailureCase{"ChunkSizeTooLarge", Script::reply(kChunkedHead + "10000000000000000\r\n"), "bad chunk size"},
        FailureCase{"ChunkSizeLineOverTheLimit", Script::reply(kChunkedHead + "2;" + std::string(16400, 'e')),
                    "bad chunk size"},
        FailureCase{"ChunkDataLongerThanItsSize", Script::reply(kChunkedHead + "2\r\nokay\r\n0\r\n\r\n"),
                    "bad chunked body"},
        FailureCase{"ChunksEndBeforeTheLastOne", Script().send(kChunkedHead + "2\nok\n").close(),
                    "connection closed inside chunked body"},
        FailureCase{"ChunksEndInTheTrailer", Script().send(kChunkedHead + "2\nok\n0\nT: 1\n").close(),
                    "connection closed inside chunked body"},
        FailureCase{"TrailerLineOverTheLimit", Script::reply(kChunkedHead + "0\r\n" + lineOf(16385, "\r\n") + "\r\n"),
                    "header line too long"}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

// The cap counts every byte of the head, line ends included, and every interim head before it.
struct CapCase {
    const char* name;
    // Line end used for every line of the final head, the closing blank line included; "\n" makes
    // each line one byte shorter than "\r\n".
    std::string lineEnd;
    std::string interim;  // sent before the final head
};

// Prints only the name; the AfterInterimHeads parameter alone is about 169 KB.
void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.name;
}

// An interim response of `lines` short header lines.
std::string interimHead(std::size_t lines) {
    // Each "X-Interim: i\r\n" line is 13 bytes plus the digits of i, so interimHead(10000) is
    // 168915 bytes: 23 for the status line, 168890 for the lines and 2 for the blank line.
    std::string head = "HTTP/1.1 100 Continue\r\n";
    for (std::size_t i = 0; i < lines; ++i) {
        head += "X-Interim: " + std::to_string(i) + "\r\n";
    }
    return head + "\r\n";
}

class HeadCap : public testing::TestWithParam<CapCase> {
protected:
    // A final head of exactly `size` bytes after the interim heads, made of short lines.
    std::string headOf(std::size_t size) const {
        const std::string& end = GetParam().lineEnd;
        std::string head = "HTTP/1.1 200 OK" + end + "Content-Length: 0" + end;
        const std::string line = "X-Some-Header: some value" + end;
        // Bytes left for the final head before its closing blank line. For example, with size 100
        // and "\r\n", room is 98. The fixed lines take 36 and one 27-byte filler makes 63, while a
        // second would reach 117. The last line then gets 98 - 63 - 3 - 2 = 30 'v's, and the
        // result is 100 bytes.
        const std::size_t room = size - GetParam().interim.size() - end.size();
        // Stopping while two fillers still fit keeps the final gap at least one filler long, so
        // the 'v' count stays positive. It also keeps the gap under two fillers, so no line grows
        // long.
        while (head.size() + 2 * line.size() <= room) {
            head += line;
        }
        head += "X: " + std::string(room - head.size() - 3 - end.size(), 'v') + end;
        return GetParam().interim + head + end;
    }

    // Feeds the bytes straight into a ResponseReceiver, with no socket, through a listener that
    // drops the head and body. Returns the HttpError text, "ok" once the receiver reports done, or
    // otherwise "incomplete".
    static std::string receive(const std::string& bytes) {
        class Ignore : public ResponseListener {
            void onHead(const ResponseHead&) override {}
            void onBody(std::string_view) override {}
        } ignore;
        ResponseReceiver receiver(false, ignore);
        try {
            receiver.feed(bytes);
        } catch (const HttpError& error) {
            return error.what();
        }
        return receiver.done() ? "ok" : "incomplete";
    }
};

TEST_P(HeadCap, AllowsExactlyTheCap) {
    const std::string head = headOf(HeadReader::headLimit);
    // Checks headOf's arithmetic first, so a wrongly sized head cannot make the test probe the
    // wrong boundary.
    ASSERT_EQ(head.size(), HeadReader::headLimit);
    EXPECT_EQ(receive(head), "ok");
}

TEST_P(HeadCap, RefusesOneByteMore) {
    const std::string head = headOf(HeadReader::headLimit + 1);
    ASSERT_EQ(head.size(), HeadReader::headLimit + 1);
    EXPECT_EQ(receive(head), "headers too large");
}

// BareLf shows that shorter line ends still count byte for byte; AfterInterimHeads shows that
// interim heads use up the same cap as the final head.
INSTANTIATE_TEST_SUITE_P(Heads, HeadCap,
                         testing::Values(CapCase{"CrLf", "\r\n", ""}, CapCase{"BareLf", "\n", ""},
                                         CapCase{"AfterInterimHeads", "\r\n", interimHead(10000)}),
                         [](const testing::TestParamInfo<CapCase>& row) { return row.param.name; });

// Exactly maxInterim interim heads before the final one still end in "ok".
TEST(InterimResponses, AHundredAreSkipped) {
    ScriptedServer server;
    server.addReply(Script()
                        .sendRepeated("HTTP/1.1 100 Continue\r\n\r\n", ResponseReceiver::maxInterim)
                        .send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
}

// One interim head past maxInterim fails the request, this time with bare line feeds, and the
// second call shows the client still serves the next request.
TEST(InterimResponses, OneMoreFails) {
    ScriptedServer server;
    server.addReply(Script()
                        .sendRepeated("HTTP/1.1 100 Continue\n\n", ResponseReceiver::maxInterim + 1)
                        .send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/")), "too many interim responses");
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
}

// A 16384-byte line passes here, while LineOverTheLimitBareLf refuses 16385, which puts the line
// limit between them with the line feed not counted.
TEST(HeadLineLimit, HoldsWithBareLineFeeds) {
    ScriptedServer server;
    server.addReply(Script::reply("HTTP/1.1 200 OK\n" + lineOf(16384, "\n") + "Content-Length: 0\n\n"));
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/")), "ok");
}

// The head lacks only its blank line, which comes after 500 ms, past the 200 ms read timeout, so
// the wait for a bare-LF head end must time out.
TEST(HeadTimeLimit, HoldsWithBareLineFeeds) {
    ScriptedServer server;
    server.addReply(Script().send("HTTP/1.1 200 OK\nX: 1\n").pause(500ms).send("\n"));
    HttpClient client;
    client.setReadTimeout(200);
    EXPECT_EQ(attemptGet(client, server.url("/")), "read timed out");
}

}  // namespace
}  // namespace mervosk::http
