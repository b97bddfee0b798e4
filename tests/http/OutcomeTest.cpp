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

// Runs the client against a scripted server for many kinds of reply and checks the one-line
// outcome of each GET, "ok" or the failure text. Each OutcomeCase pairs a Script with that
// expected outcome, and the Successes and Failures suites feed them to one parameterised test with
// a 300 ms read timeout. status builds an empty-bodied reply with any code, and headerLine a
// header of exact length to probe the 16384-character line limit. Separate tests check that
// redirects are reported and never followed, and that a port nobody listens on gives a refusal.
struct OutcomeCase {
    const char* name;
    Script reply;
    std::string outcome;  // "ok" or the reason
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

// A header line of exactly `length` characters, CR LF not counted.
std::string headerLine(std::size_t length) {
    // "X-Long: " is 8 characters, so length - 8 fillers make the line exactly length long; a
    // length below 8 would wrap the unsigned subtraction.
    return "X-Long: " + std::string(length - 8, 'a') + "\r\n";
}

// An empty 200, appended after interim responses to show whether the client reads on past them.
const std::string kEmpty200 = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

std::string status(int code, const std::string& extraHeaders = "") {
    // Content-Length: 0 lets the response end at once, so only the code and the extra headers
    // decide the outcome.
    return "HTTP/1.1 " + std::to_string(code) + " Whatever\r\n" + extraHeaders + "Content-Length: 0\r\n\r\n";
}

class Outcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, FollowsTheRule) {
    ScriptedServer server;
    server.addReply(GetParam().reply);
    HttpClient client;
    // 300 ms bounds each wait for data; the silence cases rely on it to end with read timed out.
    client.setReadTimeout(300);
    EXPECT_EQ(attemptGet(client, server.url("/t")), GetParam().outcome);
}

// Beyond plain 2xx: a 204 needs no length, a close before the announced length still counts as
// success, 100 is skipped as an interim response, bare LF line ends and non-UTF-8 header bytes are
// accepted, and the body is never examined. The pieces case pauses 150 ms three times, 450 ms in
// all, yet passes under the 300 ms limit, so the limit applies to each wait and not to the whole
// response. A header line of exactly 16384 characters is still allowed.
INSTANTIATE_TEST_SUITE_P(
    Successes, Outcome,
    testing::Values(
        OutcomeCase{"ContentLength", Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"), "ok"},
        OutcomeCase{"EmptyBody", Script::reply(kEmpty200), "ok"},
        OutcomeCase{"Status201", Script::reply(status(201)), "ok"},
        OutcomeCase{"Status204WithoutLength", Script::reply("HTTP/1.1 204 No Content\r\n\r\n"), "ok"},
        OutcomeCase{"Status299", Script::reply(status(299)), "ok"},
        OutcomeCase{"Chunked",
                    Script::reply(
                        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"),
                    "ok"},
        OutcomeCase{
            "ChunkedWithTrailer",
            Script::reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nX-T: 1\r\n\r\n"), "ok"},
        OutcomeCase{"UntilClose", Script().send("HTTP/1.1 200 OK\r\n\r\nall of it").close(), "ok"},
        OutcomeCase{"Http10UntilClose", Script().send("HTTP/1.0 200 OK\r\n\r\nold").close(), "ok"},
        OutcomeCase{"CloseBeforeContentLengthReached",
                    Script().send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..").close(), "ok"},
        OutcomeCase{"CloseRightAfterHeadersWithLength",
                    Script().send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n").close(), "ok"},
        OutcomeCase{"Interim100Skipped", Script::reply("HTTP/1.1 100 Continue\r\n\r\n" + kEmpty200), "ok"},
        OutcomeCase{"SeveralInterim100Skipped",
                    Script()
                        .send("HTTP/1.1 100 Continue\r\n\r\n")
                        .pause(50ms)
                        .send("HTTP/1.1 100 Continue\r\nX-A: b\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n")
                        .send(kEmpty200),
                    "ok"},
        OutcomeCase{"HeadAndBodyInPiecesEachWaitWithinLimit",
                    Script()
                        .send("HTTP/1.1 2")
                        .pause(150ms)
                        .send("00 OK\r\nContent-Le")
                        .pause(150ms)
                        .send("ngth: 4\r\n\r\nab")
                        .pause(150ms)
                        .send("cd"),
                    "ok"},
        OutcomeCase{"StatusWithoutReasonPhrase", Script::reply("HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n"), "ok"},
        OutcomeCase{"EmptyReasonPhrase", Script::reply("HTTP/1.1 200 \r\nContent-Length: 0\r\n\r\n"), "ok"},
        OutcomeCase{"ErrorTextInBodyIsNotLookedAt",
                    Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nerror: failed"), "ok"},
        OutcomeCase{"HeaderLineOfExactlyTheLimit",
                    Script::reply("HTTP/1.1 200 OK\r\n" + headerLine(16384) + "Content-Length: 0\r\n\r\n"), "ok"},
        OutcomeCase{"BareLineFeeds", Script::reply("HTTP/1.1 200 OK\nContent-Length: 0\n\n"), "ok"},
        OutcomeCase{"GbkInHeaders",
                    Script::reply("HTTP/1.1 200 \xB3\xC9\xB9\xA6\r\nX-T: \xD6\xD0\r\n"
                                  "Content-Length: 0\r\n\r\n"),
                    "ok"}),
    [](const testing::TestParamInfo<OutcomeCase>& row) { return row.param.name; });

// Only 100 is skipped: 101 to 103 and 199 fail with their code, even when a 200 follows. A
// Location counts only for 2xx and 3xx, so a 404 with one stays HTTP 404. Codes up to 600 are
// reported as statuses; a two-digit code or a version other than HTTP/1.x is a bad status line. A
// failing status is reported from the head, so the held 503 ends before the timeout. A line over
// 16384 characters fails while still arriving; the status line case is 13 + 16400 characters.
INSTANTIATE_TEST_SUITE_P(
    Failures, Outcome,
    testing::Values(
        OutcomeCase{"Status101", Script::reply("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n"), "HTTP 101"},
        OutcomeCase{"Status102", Script::reply("HTTP/1.1 102 Processing\r\n\r\n"), "HTTP 102"},
        OutcomeCase{"Status103", Script::reply("HTTP/1.1 103 Early Hints\r\n\r\n" + kEmpty200), "HTTP 103"},
        OutcomeCase{"Status199", Script::reply("HTTP/1.1 199 X\r\n\r\n"), "HTTP 199"},
        OutcomeCase{"Status199After100", Script::reply("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 199 X\r\n\r\n"),
                    "HTTP 199"},
        OutcomeCase{"Status300", Script::reply(status(300)), "HTTP 300"},
        OutcomeCase{"Status301", Script::reply(status(301, "Location: http://elsewhere.test/\r\n")),
                    "redirect to http://elsewhere.test/"},
        OutcomeCase{"Status302", Script::reply(status(302, "Location: /next\r\n")), "redirect to /next"},
        OutcomeCase{"Status303", Script::reply(status(303, "Location: /see\r\n")), "redirect to /see"},
        OutcomeCase{"Status304", Script::reply("HTTP/1.1 304 Not Modified\r\n\r\n"), "HTTP 304"},
        OutcomeCase{"Status307", Script::reply(status(307, "Location: /t\r\n")), "redirect to /t"},
        OutcomeCase{"Status308", Script::reply(status(308, "Location: /p\r\n")), "redirect to /p"},
        OutcomeCase{"Status399", Script::reply(status(399)), "HTTP 399"},
        OutcomeCase{"Status200WithLocation", Script::reply(status(200, "Location: http://x.test/\r\n")),
                    "redirect to http://x.test/"},
        OutcomeCase{"Status201WithLocation", Script::reply(status(201, "Location: /made\r\n")), "redirect to /made"},
        OutcomeCase{"Status204WithLocation", Script::reply("HTTP/1.1 204 No\r\nLocation: /n\r\n\r\n"),
                    "redirect to /n"},
        OutcomeCase{"Status400", Script::reply(status(400)), "HTTP 400"},
        OutcomeCase{"Status404", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"),
                    "HTTP 404"},
        OutcomeCase{"Status404WithLocation", Script::reply(status(404, "Location: /x\r\n")), "HTTP 404"},
        OutcomeCase{"Status499", Script::reply(status(499)), "HTTP 499"},
        OutcomeCase{"Status500", Script::reply(status(500)), "HTTP 500"},
        OutcomeCase{"Status503UntilClose", Script().send("HTTP/1.1 503 Busy\r\n\r\nbusy").hold(), "HTTP 503"},
        OutcomeCase{"Status599", Script::reply(status(599)), "HTTP 599"},
        OutcomeCase{"Status600", Script::reply(status(600)), "HTTP 600"},
        OutcomeCase{"Status404AfterInterim100", Script::reply("HTTP/1.1 100 Continue\r\n\r\n" + status(404)),
                    "HTTP 404"},
        OutcomeCase{"HeaderLineOneOverTheLimit",
                    Script::reply("HTTP/1.1 200 OK\r\n" + headerLine(16385) + "Content-Length: 0\r\n\r\n"),
                    "header line too long"},
        OutcomeCase{"LongHeaderLineStillArriving",
                    Script().send("HTTP/1.1 200 OK\r\nX-Long: " + std::string(20000, 'a')).hold(),
                    "header line too long"},
        OutcomeCase{"StatusLineOverTheLimit",
                    Script::reply("HTTP/1.1 200 " + std::string(16400, 'K') + "\r\nContent-Length: 0\r\n\r\n"),
                    "header line too long"},
        OutcomeCase{"CloseAtOnce", Script().close(), "connection closed before headers"},
        OutcomeCase{"CloseInStatusLine", Script().send("HTTP/1.1 20").close(), "connection closed before headers"},
        OutcomeCase{"CloseInHeaders", Script().send("HTTP/1.1 200 OK\r\nContent-").close(),
                    "connection closed before headers"},
        OutcomeCase{"CloseBeforeEmptyLine", Script().send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n").close(),
                    "connection closed before headers"},
        OutcomeCase{"CloseAfterInterim100", Script().send("HTTP/1.1 100 Continue\r\n\r\n").close(),
                    "connection closed before headers"},
        OutcomeCase{"ResetAtOnce", Script().reset(), "connection reset"},
        OutcomeCase{"ResetInBody", Script().send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab").pause(50ms).reset(),
                    "connection reset"},
        OutcomeCase{"ChunkedCutShort",
                    Script().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel").close(),
                    "connection closed inside chunked body"},
        OutcomeCase{"Garbage", Script::reply("garbage\r\n\r\n"), "bad status line"},
        OutcomeCase{"StatusNotANumber", Script::reply("HTTP/1.1 abc OK\r\n\r\n"), "bad status line"},
        OutcomeCase{"StatusTwoDigits", Script::reply("HTTP/1.1 20 OK\r\n\r\n"), "bad status line"},
        OutcomeCase{"Http2Version", Script::reply("HTTP/2.0 200 OK\r\n\r\n"), "bad status line"},
        OutcomeCase{"SilenceAfterAccept", Script::silence(), "read timed out"},
        OutcomeCase{"SilenceInStatusLine", Script().send("HTTP/1.1 200").hold(), "read timed out"},
        OutcomeCase{"SilenceInHeaders", Script().send("HTTP/1.1 200 OK\r\n").hold(), "read timed out"},
        OutcomeCase{"SilenceInBody", Script().send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab").hold(),
                    "read timed out"},
        OutcomeCase{"SilenceInChunkedBody",
                    Script().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n").hold(),
                    "read timed out"},
        OutcomeCase{"SilenceInUntilCloseBody", Script().send("HTTP/1.1 200 OK\r\n\r\nsome").hold(), "read timed out"},
        OutcomeCase{"SilenceAfterInterim100", Script().send("HTTP/1.1 100 Continue\r\n\r\n").hold(), "read timed out"}),
    [](const testing::TestParamInfo<OutcomeCase>& row) { return row.param.name; });

TEST(Redirect, IsNeverFollowed) {
    ScriptedServer server;
    // The Location points back at the same server, so a followed redirect would show up there as a
    // second request.
    server.addReply(Script::reply(status(302, "Location: " + server.url("/next") + "\r\n")));
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptGet(client, server.url("/first")), "redirect to " + server.url("/next"));
    // No second request arrives within 200 ms, and only one was ever recorded.
    EXPECT_FALSE(server.waitForRequests(2, 200ms));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(Redirect, LocationIsShownInUtf8) {
    ScriptedServer server;
    // The Location bytes are not UTF-8; the failure text is expected to carry them converted to
    // UTF-8.
    server.addReply(Script::reply(status(301, "Location: /\xD6\xD0\xCE\xC4\r\n")));
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptGet(client, server.url("/")), "redirect to /中文");
}

TEST(Refused, ClosedPortGivesConnectionRefused) {
    std::string url;
    {
        // The server is destroyed at the end of this block, so nothing listens on its port when
        // the client connects.
        ScriptedServer server;
        url = server.url("/");
    }
    HttpClient client;
    client.setReadTimeout(300);
    EXPECT_EQ(attemptGet(client, url), "connection refused");
}

TEST(Refused, NoTimeLimitStillRefuses) {
    std::string url;
    {
        ScriptedServer server;
        url = server.url("/");
    }
    HttpClient client;
    // No read timeout is set on this client, and the refusal is still reported.
    EXPECT_EQ(attemptGet(client, url), "connection refused");
}

}  // namespace
}  // namespace mervosk::http
