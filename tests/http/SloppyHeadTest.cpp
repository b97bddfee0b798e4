// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/answer/ResponseReceiver.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::string_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// A response with a slip that tolerant clients read. "@S" stands for the status code; the same slip must
// give success with 200 and failure with 404, so that leniency never turns a failure into a success.
struct SloppyCase {
    const char* name;
    std::string response;
    bool endsByClose;  // the body runs until the server closes
    std::string body;
};

void PrintTo(const SloppyCase& c, std::ostream* os) {
    *os << c.name;
}

std::string withStatus(std::string response, const char* code) {
    // Replaces only the first "@S", and every row holds exactly one; a row without it would make
    // find return npos, and replace would then throw std::out_of_range.
    response.replace(response.find("@S"), 2, code);
    return response;
}

// Counts heads and keeps the last status and the joined body, so split and byte-by-byte feeding
// can be compared.
class Collector : public ResponseListener {
public:
    void onHead(const ResponseHead& head) override {
        ++heads;
        status = head.status;
    }
    void onBody(std::string_view piece) override { body.append(piece); }
    int heads = 0;
    int status = 0;
    std::string body;
};

class SloppyHead : public testing::TestWithParam<SloppyCase> {
protected:
    // Feeds the response in the given pieces, then the end of the connection when the body needs it.
    void expectRead(const std::vector<std::string_view>& pieces) {
        Collector seen;
        ResponseReceiver receiver(false, seen);
        for (const std::string_view piece : pieces) {
            receiver.feed(piece);
        }
        // Before the close, done() must be true exactly for rows whose body ends by length or by
        // the last chunk; rows that end by close must still be waiting.
        EXPECT_EQ(receiver.done(), !GetParam().endsByClose);
        if (GetParam().endsByClose) {
            receiver.feedEnd();
        }
        // No bytes may be left over, so a lenient read has not misjudged where the response ends.
        EXPECT_FALSE(receiver.extraBytes());
        EXPECT_EQ(seen.heads, 1);
        EXPECT_EQ(seen.status, 200);
        EXPECT_EQ(seen.body, GetParam().body);
    }

    // Plays the row through the full client with the given status; rows that end by close get a
    // close after the reply, so their body can end.
    std::string fetch(const char* code) {
        ScriptedServer server;
        Script reply = Script::reply(withStatus(GetParam().response, code));
        // Without close(), a row that ends by close would leave the client waiting until the 1000
        // ms read timeout.
        server.addReply(GetParam().endsByClose ? reply.close() : reply);
        HttpClient client;
        client.setReadTimeout(1000);
        std::string outcome = attemptGet(client, server.url("/1"));
        // The run goes on: the next request on the same client gets its own answer.
        EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
        return outcome;
    }
};

TEST_P(SloppyHead, TwoHundredSucceeds) {
    // The slip must still give success with 200.
    EXPECT_EQ(fetch("200"), "ok");
}

TEST_P(SloppyHead, FourOhFourFails) {
    // The same slip must still report the failing status.
    EXPECT_EQ(fetch("404"), "HTTP 404");
}

// Cuts the response with the 200 status at every point from 0 to its full length and feeds the two
// parts, so no slip is read only when its bytes arrive together.
TEST_P(SloppyHead, ReadsTheSameAtEverySplitPoint) {
    const std::string all = withStatus(GetParam().response, "200");
    for (std::size_t at = 0; at <= all.size(); ++at) {
        SCOPED_TRACE("split at " + std::to_string(at));
        expectRead({std::string_view(all).substr(0, at), std::string_view(all).substr(at)});
    }
}

TEST_P(SloppyHead, ReadsByteByByte) {
    const std::string all = withStatus(GetParam().response, "200");
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < all.size(); ++i) {
        bytes.push_back(std::string_view(all).substr(i, 1));
    }
    expectRead(bytes);
}

// The header line shared by the chunked rows; it ends in CR LF like the rows around it.
const std::string kChunked = "Transfer-Encoding: chunked\r\n";

// A Content-Length that is not a number, is negative or is empty counts as absent, so the body
// runs until close. Equal repeats or a list of equal values count as one, and a valid value beside
// junk wins. "chunked" in any case, even after another coding, wins over Content-Length. A name
// with an inner space or a leading blank is not Content-Length, so its 99 is ignored. "200OK" is
// still read as 200.
INSTANTIATE_TEST_SUITE_P(
    Slips, SloppyHead,
    testing::Values(
        SloppyCase{"BareLineFeeds", "HTTP/1.1 @S OK\nContent-Length: 2\nX-A: b\n\nok", false, "ok"},
        SloppyCase{"MixedLineEnds", "HTTP/1.1 @S OK\nContent-Length: 2\r\nX-A: b\n\r\nok", false, "ok"},
        SloppyCase{"CrLfThenBareLfEnd", "HTTP/1.1 @S OK\r\nContent-Length: 2\r\n\nok", false, "ok"},
        SloppyCase{"BareLfChunkLines", "HTTP/1.1 @S OK\nTransfer-Encoding: chunked\n\n2\nok\n1\n!\n0\n\n", false,
                   "ok!"},
        SloppyCase{"MixedChunkLines", "HTTP/1.1 @S OK\r\n" + kChunked + "\r\n2\nok\r\n1\r\n!\n0\r\nT: x\n\r\n", false,
                   "ok!"},
        SloppyCase{"ChunkSizeWithBlanksAndExtension",
                   "HTTP/1.1 @S OK\r\n" + kChunked + "\r\n 2 ;a=b\r\nok\r\n0\t\r\n\r\n", false, "ok"},
        SloppyCase{"SpaceBeforeColon", "HTTP/1.1 @S OK\r\nContent-Length : 2\r\nX-A  : b\r\n\r\nok", false, "ok"},
        SloppyCase{"TabBeforeColon", "HTTP/1.1 @S OK\r\nContent-Length\t: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"NameOutsideTheTokenSet",
                   "HTTP/1.1 @S OK\r\nX(Odd)/Name: y\r\n{\"a\"}: z\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"NameWithInnerSpace", "HTTP/1.1 @S OK\r\nContent Length: 99\r\nContent-Length: 2\r\n\r\nok", false,
                   "ok"},
        SloppyCase{"EmptyName", "HTTP/1.1 @S OK\r\n: nothing\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"LineWithoutColonIgnored", "HTTP/1.1 @S OK\r\nThis line has no colon\r\nContent-Length: 2\r\n\r\nok",
                   false, "ok"},
        SloppyCase{"FirstHeaderLineStartsWithBlank",
                   "HTTP/1.1 @S OK\r\n Content-Length: 99\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"FoldedValue", "HTTP/1.1 @S OK\r\nX-A: b\r\n  c\r\n\td\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"ControlBytesInValue",
                   "HTTP/1.1 @S OK\r\nX-A: a\x01\x1b[0m\x7f\r\nX-N: a\0b\r\nX-C: a\rb\r\nContent-Length: 2\r\n\r\nok"s,
                   false, "ok"},
        SloppyCase{"InvalidBytesInValue", "HTTP/1.1 @S OK\r\nX-A: \xff\xfe\x80\xc3\r\nContent-Length: 2\r\n\r\nok",
                   false, "ok"},
        SloppyCase{"NulInReason", "HTTP/1.1 @S O\0K\r\nContent-Length: 2\r\n\r\nok"s, false, "ok"},
        SloppyCase{"InvalidBytesInReason", "HTTP/1.1 @S \xff\x80\x01\x7f\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"ContentLengthBesideChunked",
                   "HTTP/1.1 @S OK\r\nContent-Length: 100\r\n" + kChunked + "\r\n2\r\nok\r\n0\r\n\r\n", false, "ok"},
        SloppyCase{"ChunkedInCapitalsAfterOtherCoding",
                   "HTTP/1.1 @S OK\r\nTransfer-Encoding: gzip, CHUNKED\r\n\r\n2\r\nok\r\n0\r\n\r\n", false, "ok"},
        SloppyCase{"UnknownTransferEncodingLeavesTheLength",
                   "HTTP/1.1 @S OK\r\nTransfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"ContentLengthNotANumber", "HTTP/1.1 @S OK\r\nContent-Length: two\r\n\r\nok", true, "ok"},
        SloppyCase{"ContentLengthNegative", "HTTP/1.1 @S OK\r\nContent-Length: -5\r\n\r\nok", true, "ok"},
        SloppyCase{"ContentLengthEmpty", "HTTP/1.1 @S OK\r\nContent-Length:\r\n\r\nok", true, "ok"},
        SloppyCase{"ContentLengthRepeatedEqual", "HTTP/1.1 @S OK\r\nContent-Length: 2\r\nContent-Length:  2 \r\n\r\nok",
                   false, "ok"},
        SloppyCase{"ContentLengthListOfEqual", "HTTP/1.1 @S OK\r\nContent-Length: 2, 2\r\n\r\nok", false, "ok"},
        SloppyCase{"ContentLengthNumberBesideJunk",
                   "HTTP/1.1 @S OK\r\nContent-Length: x\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"NoReasonPhrase", "HTTP/1.1 @S\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"NoReasonPhraseBareLf", "HTTP/1.1 @S\nContent-Length: 2\n\nok", false, "ok"},
        SloppyCase{"ExtraSpacesInStatusLine", "HTTP/1.1   @S   Not   Found  \r\nContent-Length: 2\r\n\r\nok", false,
                   "ok"},
        SloppyCase{"TabsInStatusLine", "HTTP/1.1\t@S\tOK\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"LowerCaseVersion", "http/1.1 @S OK\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"VersionWithoutMinor", "HTTP/1 @S OK\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        SloppyCase{"ReasonRightAfterCode", "HTTP/1.1 @SOK\r\nContent-Length: 2\r\n\r\nok", false, "ok"}),
    [](const testing::TestParamInfo<SloppyCase>& row) { return row.param.name; });

// Headers that decide the outcome or the connection still count when they are written sloppily.
struct CountingCase {
    const char* name;
    std::string response;
    std::string outcome;
    std::size_t connections;  // after this request and one more
};

void PrintTo(const CountingCase& c, std::ostream* os) {
    *os << c.name;
}

class SloppyHeaderStillCounts : public testing::TestWithParam<CountingCase> {};

// The second request must succeed either way; the connection count then shows whether Connection:
// close was obeyed: 1 means the first connection was reused, 2 means it was closed after the first
// reply.
TEST_P(SloppyHeaderStillCounts, ForOutcomeAndConnection) {
    ScriptedServer server;
    server.addReply(Script::reply(GetParam().response));
    HttpClient client;
    client.setReadTimeout(1000);
    EXPECT_EQ(attemptGet(client, server.url("/1")), GetParam().outcome);
    EXPECT_EQ(attemptGet(client, server.url("/2")), "ok");
    EXPECT_EQ(server.connectionCount(), GetParam().connections);
}

// Location is followed even on 200 and 201, and names match in any case ("LOCATION", "connection:
// Close"). A folded value is joined without its leading blanks, a NUL in the value reads as a
// space ("/a b"), and an empty Location still gives "redirect to " with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Headers, SloppyHeaderStillCounts,
    testing::Values(
        CountingCase{"LocationWithSpaceBeforeColon", "HTTP/1.1 200 OK\r\nLocation : /x\r\nContent-Length: 0\r\n\r\n",
                     "redirect to /x", 1},
        CountingCase{"LocationBareLf", "HTTP/1.1 200 OK\nLOCATION:/y\nContent-Length: 0\n\n", "redirect to /y", 1},
        CountingCase{"LocationFolded", "HTTP/1.1 201 OK\r\nLocation:\r\n /z\r\nContent-Length: 0\r\n\r\n",
                     "redirect to /z", 1},
        CountingCase{"EmptyLocation", "HTTP/1.1 200 OK\r\nLocation:\r\nContent-Length: 0\r\n\r\n", "redirect to ", 1},
        CountingCase{"LocationWithNul", "HTTP/1.1 200 OK\r\nLocation: /a\0b\r\nContent-Length: 0\r\n\r\n"s,
                     "redirect to /a b", 1},
        CountingCase{"ConnectionCloseWithSpaceBeforeColon",
                     "HTTP/1.1 200 OK\r\nConnection :close\r\nContent-Length: 0\r\n\r\n", "ok", 2},
        CountingCase{"ConnectionCloseBareLf", "HTTP/1.1 200 OK\nconnection: Close\nContent-Length: 0\n\n", "ok", 2}),
    [](const testing::TestParamInfo<CountingCase>& row) { return row.param.name; });

}  // namespace
}  // namespace mervosk::http
