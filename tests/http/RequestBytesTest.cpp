// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/RequestWriter.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using testsupport::ScriptedServer;

std::string expectedRequest(const std::string& method, const std::string& target, const std::string& host,
                            const std::string& cookie = "") {
    return method + " " + target + " HTTP/1.1\r\n" + "Content-Type: text/html\r\n" + "Host: " + host + "\r\n" +
           "Accept: text/html, */*\r\n" + "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n" +
           (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") + "\r\n";
}

// With no port set, the Host header is the bare host name, so this test relies on the default port
// of UrlParts being one the writer leaves out.
TEST(RequestWriter, OmitsPort80FromHost) {
    UrlParts url;
    url.host = "example.com";
    url.target = "/a?b";
    // The target goes out as given, query included; the cookie argument is empty, so no Cookie
    // line is expected.
    EXPECT_EQ(writeRequest("GET", url, ""), expectedRequest("GET", "/a?b", "example.com"));
}

TEST(RequestWriter, AddsOtherPortsToHost) {
    UrlParts url;
    url.host = "Example.com";
    url.port = 8080;
    // A port the writer does not leave out is appended as ":8080", and the host keeps its letter
    // case; with no target set, the request line uses "/".
    EXPECT_EQ(writeRequest("GET", url, ""), expectedRequest("GET", "/", "Example.com:8080"));
}

TEST(RequestWriter, PutsCookieLastWhenGiven) {
    UrlParts url;
    url.host = "h";
    // The cookie text is copied as given, separators and spaces included, and its line comes after
    // User-Agent, just before the blank line.
    EXPECT_EQ(writeRequest("HEAD", url, "a=1; b=2"), expectedRequest("HEAD", "/", "h", "a=1; b=2"));
}

// What travels on the wire for an address given in UTF-8: `tail` follows "http://127.0.0.1:<port>".
struct WireCase {
    const char* name;
    std::string tail;
    std::string target;  // GBK bytes
};

// Lets gtest name a case by its name when it prints the parameter, instead of dumping the struct's
// bytes.
void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestOnTheWire : public testing::TestWithParam<WireCase> {};

// Sends one real GET through HttpClient and compares the whole first connection's bytes with the
// expected head; Host is built from the server's port, because that port is only known at run
// time.
TEST_P(RequestOnTheWire, IsExactlyTheseBytes) {
    ScriptedServer server;
    HttpClient client;
    client.setReadTimeout(2000);
    EXPECT_EQ(attemptGet(client, server.url(GetParam().tail)), "ok");
    // received() keeps one entry per connection, so a size of 1 means the client made exactly one
    // connection.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0],
              expectedRequest("GET", GetParam().target, "127.0.0.1:" + std::to_string(server.port())));
}

// Each row traces one address: "\\a\\b?c\\d" goes out as "/a/b?c/d", so backslashes turn into
// slashes in the query too; "#section" is dropped; spaces and existing percent escapes are sent
// unchanged; text given in UTF-8 is sent as GBK bytes. In the GbkSecondByte row, the 0x5C byte
// that belongs to the character stays, while the real backslash after it becomes a slash.
INSTANTIATE_TEST_SUITE_P(Addresses, RequestOnTheWire,
                         testing::Values(WireCase{"NoPath", "", "/"}, WireCase{"Root", "/", "/"},
                                         WireCase{"PathAndQuery", "/a/b.php?x=1&y=two", "/a/b.php?x=1&y=two"},
                                         WireCase{"BackslashesBecomeSlashes", "\\a\\b?c\\d", "/a/b?c/d"},
                                         WireCase{"FragmentDropped", "/page?q=1#section", "/page?q=1"},
                                         WireCase{"SpacesUnencoded", "/a b?q=c d", "/a b?q=c d"},
                                         WireCase{"PercentLeftAlone", "/%E4%B8%AD?%20", "/%E4%B8%AD?%20"},
                                         WireCase{"ChineseInGbk", "/中文?q=成功",
                                                  "/\xD6\xD0\xCE\xC4?q=\xB3\xC9\xB9\xA6"},
                                         // 乗 is 0x81 0x5C in GBK: its second byte is not a backslash.
                                         WireCase{"GbkSecondByte5CUntouched", "/乗\\x", "/\x81\x5C/x"},
                                         WireCase{"DomainWithSpace", "/?d= example.com", "/?d= example.com"}),
                         [](const testing::TestParamInfo<WireCase>& row) { return row.param.name; });

// HEAD gets the same four headers in the same order as GET, and no Cookie line; only the method
// word differs.
TEST(RequestOnTheWire, HeadUsesTheSameHeaders) {
    ScriptedServer server;
    HttpClient client;
    client.setReadTimeout(2000);
    EXPECT_EQ(attemptHead(client, server.url("/setup.exe")), "ok");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0],
              expectedRequest("HEAD", "/setup.exe", "127.0.0.1:" + std::to_string(server.port())));
}

TEST(RequestOnTheWire, HostNameGoesIntoHost) {
    ScriptedServer server;
    HttpClient client;
    client.setReadTimeout(2000);
    // A host name is written into Host as typed, not replaced by the address the client connects
    // to.
    const std::string url = "http://localhost:" + std::to_string(server.port()) + "/x";
    EXPECT_EQ(attemptGet(client, url), "ok");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0], expectedRequest("GET", "/x", "localhost:" + std::to_string(server.port())));
}

TEST(RequestOnTheWire, EveryRequestOnAKeptConnectionIsComplete) {
    ScriptedServer server;
    HttpClient client;
    client.setReadTimeout(2000);
    EXPECT_EQ(attemptGet(client, server.url("/1")), "ok");
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // Both GETs went over one kept connection, so its single record holds both heads back to back;
    // the second head must repeat every header rather than lean on the first.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0], expectedRequest("GET", "/1", host) + expectedRequest("GET", "/2", host));
}

// Addresses refused before anything is sent: the server sees no connection at all.
struct RefusedCase {
    const char* name;
    std::string address;  // "<port>" is replaced by the server's port
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class AddressRefusedUnsent : public testing::TestWithParam<RefusedCase> {};

// Each row must be refused with the same reason for GET and for HEAD, and nothing may reach the
// server.
TEST_P(AddressRefusedUnsent, WithReason) {
    ScriptedServer server;
    std::string address = GetParam().address;
    if (const auto at = address.find("<port>"); at != std::string::npos) {
        // Replaces the "<port>" marker, which is six characters, with the live port, so a refusal
        // cannot come from a closed port; rows without the marker keep their address unchanged.
        address.replace(at, 6, std::to_string(server.port()));
    }
    HttpClient client;
    client.setReadTimeout(2000);
    EXPECT_EQ(attemptGet(client, address), GetParam().reason);
    EXPECT_EQ(attemptHead(client, address), GetParam().reason);
    // No connection within 100 ms counts as proof that neither attempt opened a socket.
    EXPECT_FALSE(server.waitForConnections(1, std::chrono::milliseconds(100)));
}

// The scheme check ignores case, so "HtTpS" is refused like "https". Invalid UTF-8 gets the same
// reason as a character GBK lacks. The CR LF row would otherwise put an extra header line into the
// request, so it is refused before anything is sent.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressRefusedUnsent,
    testing::Values(RefusedCase{"Https", "https://127.0.0.1:<port>/", "https not supported"},
                    RefusedCase{"HttpsAnyCase", "HtTpS://127.0.0.1:<port>/", "https not supported"},
                    RefusedCase{"Ftp", "ftp://127.0.0.1:<port>/", "scheme \"ftp\" not supported"},
                    RefusedCase{"PortNotANumber", "http://127.0.0.1:<port>x/", "port is not a number"},
                    RefusedCase{"Empty", "", "empty address"},
                    RefusedCase{"NoSchemeAndHost", "127.0.0.1:<port>/a", "address has no scheme and host"},
                    RefusedCase{"PathOnly", "/index.html", "address has no scheme and host"},
                    RefusedCase{"NoHost", "http:///a", "address has no host"},
                    RefusedCase{"CharacterOutsideGbk", "http://127.0.0.1:<port>/\xF0\x9F\x98\x80",
                                "address has a character GBK cannot hold"},
                    RefusedCase{"InvalidUtf8", "http://127.0.0.1:<port>/\xC3",
                                "address has a character GBK cannot hold"},
                    RefusedCase{"LineBreakWouldAddHeaders", "http://127.0.0.1:<port>/a\r\nX-Injected: 1",
                                "address contains a line break"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return row.param.name; });

}  // namespace
}  // namespace mervosk::http
