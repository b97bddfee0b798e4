// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <functional>

#include "platform/http/FailureText.h"
#include "platform/http/HttpClient.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// An address on this machine where nothing listens.
std::string closedAddress(std::string_view target) {
    // The URL is taken while `gone` still listens, so it names a real local port; `gone` is
    // destroyed on return, which leaves that port with no listener for the rows that expect
    // Refused.
    ScriptedServer gone;
    return gone.url(target);
}

// Builds a complete 302 with an empty body, so the client can finish reading it and act on the
// Location alone. The location is pasted in unescaped, which lets rows put raw bytes on the wire.
std::string redirectTo(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// What a case requests, and the failure it must give.
struct Arranged {
    // The URL handed to `client.get`.
    std::string address;
    // Compared whole with the thrown failure; `failureText` of it must also equal `what()`.
    Failure expected;
};

// One table row. `name` also becomes the gtest test name through the generator at the end of the
// instantiation, so it must be a valid identifier and unique among the rows.
struct KindCase {
    const char* name;
    // Passed to `setMaxRedirects`. Rows built by `withoutServer` and `answered` use 0, so a 302
    // there is reported as RedirectNotFollowed instead of being followed.
    int maxRedirects;
    // Scripts the server.
    std::function<Arranged(ScriptedServer&)> arrange;
};

// Lets gtest name a row in its messages instead of dumping the bytes of the std::function.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureOfARequest : public testing::TestWithParam<KindCase> {};

// The server exists before `arrange` runs, so the row can script it and take its URL. The 300 ms
// read timeout keeps the Silence row short. The three checks require the failure data, the kind
// accessor and the message to agree.
TEST_P(FailureOfARequest, CarriesItsKindAndDetails) {
    const KindCase& c = GetParam();
    ScriptedServer server;
    const Arranged arranged = c.arrange(server);
    HttpClient client;
    client.setReadTimeout(300);
    client.setMaxRedirects(c.maxRedirects);
    try {
        client.get(arranged.address);
        // Reached only if `get` returns; any exception other than HttpError escapes and gtest
        // reports it as an error.
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.failure(), arranged.expected);
        EXPECT_EQ(e.kind(), arranged.expected.kind);
        EXPECT_EQ(std::string(e.what()), failureText(arranged.expected));
    }
}

// A case that needs no server.
KindCase withoutServer(const char* name, std::string address, Failure expected) {
    // Copies `address` and `expected` into the lambda. The server the test creates is left
    // unscripted and is never contacted.
    return KindCase{name, 0, [address, expected](ScriptedServer&) { return Arranged{address, expected}; }};
}

// A case where the server answers `reply` to the first request.
KindCase answered(const char* name, Script reply, Failure expected) {
    // Queues `reply` as the answer to the first request and always targets "/a".
    return KindCase{name, 0, [reply, expected](ScriptedServer& s) {
                        s.addReply(reply);
                        return Arranged{s.url("/a"), expected};
                    }};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureOfARequest,
    testing::Values(
        answered("Status", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"),
                 {.kind = FailureKind::HttpStatus, .status = 404}),
        answered("RedirectNotFollowed", Script::reply(redirectTo("/b")),
                 {.kind = FailureKind::RedirectNotFollowed, .location = "/b"}),
        answered("RedirectLocationInUtf8", Script::reply(redirectTo("/\xD6\xD0\xCE\xC4")),
                 {.kind = FailureKind::RedirectNotFollowed, .location = "/中文"}),
        KindCase{"StatusAfterRedirects", 3,
                 [](ScriptedServer& s) {
                     // The chain is /a → /b → /c → 500, which is two hops within a limit of 3.
                     // `redirects` lists each absolute URL that was followed, in order, and leaves
                     // out the starting /a.
                     s.setReplyFor("/a", Script::reply(redirectTo("/b")));
                     s.setReplyFor("/b", Script::reply(redirectTo("/c")));
                     s.setReplyFor("/c", Script::reply("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"));
                     return Arranged{
                         s.url("/a"),
                         {.kind = FailureKind::HttpStatus, .status = 500, .redirects = {s.url("/b"), s.url("/c")}}};
                 }},
        KindCase{"RedirectLimit", 1,
                 [](ScriptedServer& s) {
                     // With a limit of 1 the hop to /b is taken, and the second Location, /c, is
                     // over the limit. The refused hop still appears last in `redirects`.
                     s.setReplyFor("/a", Script::reply(redirectTo("/b")));
                     s.setReplyFor("/b", Script::reply(redirectTo("/c")));
                     return Arranged{s.url("/a"),
                                     {.kind = FailureKind::RedirectLimit, .redirects = {s.url("/b"), s.url("/c")}}};
                 }},
        KindCase{"RedirectLoop", 5,
                 [](ScriptedServer& s) {
                     // The chain is /a → /b → /a. The repeat is caught on the second hop, well
                     // before the limit of 5, and the URL that repeats ends the list.
                     s.setReplyFor("/a", Script::reply(redirectTo("/b")));
                     s.setReplyFor("/b", Script::reply(redirectTo("/a")));
                     return Arranged{s.url("/a"),
                                     {.kind = FailureKind::RedirectLoop, .redirects = {s.url("/b"), s.url("/a")}}};
                 }},
        KindCase{"RedirectToHttpsWithHttpsOff", 3,
                 [](ScriptedServer& s) {
                     // `addReply` answers only the first request; the https target on port 1 is
                     // never contacted and is recorded exactly as written.
                     s.addReply(Script::reply(redirectTo("https://127.0.0.1:1/s")));
                     return Arranged{
                         s.url("/a"),
                         {.kind = FailureKind::RedirectHttpsNotEnabled, .redirects = {"https://127.0.0.1:1/s"}}};
                 }},
        KindCase{"RedirectToAnotherScheme", 3,
                 [](ScriptedServer& s) {
                     // The scheme is reported in lowercase, as the Location gave it.
                     s.addReply(Script::reply(redirectTo("ftp://127.0.0.1/f")));
                     return Arranged{s.url("/a"),
                                     {.kind = FailureKind::RedirectSchemeNotAllowed,
                                      .scheme = "ftp",
                                      .redirects = {"ftp://127.0.0.1/f"}}};
                 }},
        KindCase{"RefusedAfterARedirect", 3,
                 [](ScriptedServer& s) {
                     // The refused connection comes after one hop, so the failure carries that hop
                     // in `redirects`.
                     const std::string closed = closedAddress("/x");
                     s.addReply(Script::reply(redirectTo(closed)));
                     return Arranged{s.url("/a"), {.kind = FailureKind::Refused, .redirects = {closed}}};
                 }},
        answered("ClosedBeforeHead", Script().send("HTTP/1.1 200").close(), {.kind = FailureKind::ClosedBeforeHead}),
        answered("BadStatusLine", Script::reply("garbage\r\n\r\n"), {.kind = FailureKind::BadStatusLine}),
        answered("ChunkedCutShort",
                 Script().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel").close(),
                 {.kind = FailureKind::ClosedInsideChunkedBody}),
        answered("Reset", Script().reset(), {.kind = FailureKind::Reset}),
        answered("Silence", Script::silence(), {.kind = FailureKind::ReadTimedOut}),
        withoutServer("Refused", closedAddress("/a"), {.kind = FailureKind::Refused}),
        withoutServer("HttpsOff", "https://127.0.0.1:1/", {.kind = FailureKind::HttpsNotEnabled}),
        withoutServer("OtherScheme", "FTP://127.0.0.1/", {.kind = FailureKind::SchemeNotSupported, .scheme = "FTP"}),
        withoutServer("EmptyAddress", "", {.kind = FailureKind::AddressEmpty}),
        withoutServer("LineBreak", "http://127.0.0.1:1/\r\nX: y", {.kind = FailureKind::AddressLineBreak}),
        withoutServer("NotGbk", "http://127.0.0.1:1/\xF0\x9F\x98\x80", {.kind = FailureKind::AddressNotGbk}),
        withoutServer("NoScheme", "127.0.0.1/a", {.kind = FailureKind::AddressNoSchemeOrHost}),
        withoutServer("NoHost", "http:///x", {.kind = FailureKind::AddressNoHost}),
        withoutServer("PortNotANumber", "http://127.0.0.1:8x/", {.kind = FailureKind::PortNotNumber}),
        withoutServer("PortOutOfRange", "http://127.0.0.1:70000/", {.kind = FailureKind::PortOutOfRange})),
    [](const testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mervosk::http
