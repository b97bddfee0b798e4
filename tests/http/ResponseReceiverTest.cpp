// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/answer/ResponseReceiver.h"

namespace mervosk::http {
namespace {

// Counts heads and keeps the last status and the joined body pieces, so a test can check that the
// result does not depend on how the bytes were split.
class Collector : public ResponseListener {
public:
    void onHead(const ResponseHead& head) override {
        ++heads;
        status = head.status;
    }
    // Pieces are appended in arrival order; their sizes follow the feeds, not the message.
    void onBody(std::string_view piece) override { body.append(piece); }

    int heads = 0;
    int status = 0;
    std::string body;
};

struct ParseCase {
    const char* name;
    std::string response;
    bool endsByClose;  // the connection ends after the bytes
    int status;
    std::string body;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Feeds `pieces` in order and reports what the listener saw.
Collector receive(const std::vector<std::string_view>& pieces, bool endsByClose) {
    Collector collector;
    // false marks a response to a request other than HEAD, so a body is read; feeding a piece may
    // be empty, as at split 0.
    ResponseReceiver receiver(false, collector);
    for (const std::string_view piece : pieces) {
        receiver.feed(piece);
    }
    // feedEnd stands for the connection closing; rows whose body ends on its own must already be
    // done() without it.
    if (endsByClose) {
        receiver.feedEnd();
    }
    EXPECT_TRUE(receiver.done());
    return collector;
}

class ResponseSplit : public testing::TestWithParam<ParseCase> {};

// The first piece runs from empty (at 0) to the whole response (at size), so every boundary is
// hit, including one between CR and LF and one inside a chunk size line.
TEST_P(ResponseSplit, ParsesTheSameAtEverySplitPoint) {
    const ParseCase& c = GetParam();
    const std::string_view all = c.response;
    for (std::size_t at = 0; at <= all.size(); ++at) {
        SCOPED_TRACE("split at " + std::to_string(at));
        const Collector seen = receive({all.substr(0, at), all.substr(at)}, c.endsByClose);
        EXPECT_EQ(seen.heads, 1);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.body, c.body);
    }
}

// One byte per feed is the extreme split: every line end, header and chunk size arrives broken up.
TEST_P(ResponseSplit, ParsesByteByByte) {
    const ParseCase& c = GetParam();
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < c.response.size(); ++i) {
        bytes.push_back(std::string_view(c.response).substr(i, 1));
    }
    const Collector seen = receive(bytes, c.endsByClose);
    EXPECT_EQ(seen.heads, 1);
    EXPECT_EQ(seen.status, c.status);
    EXPECT_EQ(seen.body, c.body);
}

// The chunk extension ";ext=1" and the trailer line add nothing to the body. The two 100 Continue
// heads must not reach onHead, so heads stays 1 and status is 404. A close after 7 of 50 announced
// bytes still ends cleanly with the partial body. The 20000 binary bytes contain no line break and
// must not be taken for a header line.
INSTANTIATE_TEST_SUITE_P(
    Responses, ResponseSplit,
    testing::Values(
        ParseCase{"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nX-A: b\r\n\r\nhello world", false, 200,
                  "hello world"},
        ParseCase{"Chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n1\r\n \r\n5\r\nworld\r\n"
                  "0\r\nTrailer: x\r\n\r\n",
                  false, 200, "hello world"},
        ParseCase{"InterimThenFinal",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: y\r\n\r\n"
                  "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop",
                  false, 404, "nop"},
        ParseCase{"UntilClose", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nbody until close", true, 200, "body until close"},
        ParseCase{"CutShortOfContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\npartial", true, 200,
                  "partial"},
        ParseCase{"NoReasonPhrase", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", false, 200, "ok"},
        ParseCase{"BinaryBodyWithoutLineBreaks",
                  "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + std::string(20000, '\x01'), false, 200,
                  std::string(20000, '\x01')}),
    [](const testing::TestParamInfo<ParseCase>& row) { return row.param.name; });

// The connection ends after every possible byte: before the head is complete that is a failure; after it a
// body by Content-Length counts as whole, a chunked one only when its last chunk came.
struct CutCase {
    const char* name;
    std::string head;
    std::string body;
    // When true, a close anywhere in the body is an error, even after the head was complete.
    bool cutBodyFails;
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class ResponseCut : public testing::TestWithParam<CutCase> {};

// Feeds the first `at` bytes, then the close. `at` stops one byte short of the whole response, so
// every cut leaves something missing.
TEST_P(ResponseCut, AtEveryByteIsJudgedByWhatCame) {
    const std::string all = GetParam().head + GetParam().body;
    for (std::size_t at = 0; at < all.size(); ++at) {
        SCOPED_TRACE("cut at " + std::to_string(at));
        Collector collector;
        ResponseReceiver receiver(false, collector);
        receiver.feed(std::string_view(all).substr(0, at));
        // In the ContentLength row the head is 38 bytes: a cut at 37 throws, while a cut at 40
        // ends cleanly with the body "ab".
        const bool shouldFail = at < GetParam().head.size() || GetParam().cutBodyFails;
        if (shouldFail) {
            EXPECT_THROW(receiver.feedEnd(), HttpError);
        } else {
            EXPECT_NO_THROW(receiver.feedEnd());
            // at is at least head.size() here, because smaller cuts take the failing branch, so
            // the subtraction cannot wrap.
            EXPECT_EQ(collector.body, GetParam().body.substr(0, at - GetParam().head.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Responses, ResponseCut,
                         testing::Values(CutCase{"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n",
                                                 "abcdef", false},
                                         CutCase{"UntilClose", "HTTP/1.1 200 OK\r\n\r\n", "abcdef", false},
                                         CutCase{"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                                 "3\r\nabc\r\n0\r\n\r\n", true}),
                         [](const testing::TestParamInfo<CutCase>& row) { return row.param.name; });

// 40000 bytes is more than the line limit that LongLineFailsBeforeItEnds reaches within 20000
// bytes, so a body that is scanned as a line would throw.
TEST(ResponseReceiver, BodyStaysOutOfTheLineCheck) {
    // 40000 body bytes without a line break arrive together with the head.
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 40000\r\n\r\n" + std::string(40000, 'x');
    const Collector seen = receive({response}, false);
    EXPECT_EQ(seen.body.size(), 40000u);
}

TEST(ResponseReceiver, HeadRequestReadsNoBodyDespiteContentLength) {
    Collector collector;
    // true marks a HEAD request, so done() is true right after the head and the announced 1000
    // bytes are never awaited.
    ResponseReceiver receiver(true, collector);
    receiver.feed("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
    EXPECT_TRUE(receiver.done());
    EXPECT_EQ(collector.body, "");
}

// The limit must trigger while the line is still open: no line end ever comes, and the throw must
// happen on one of the twenty 1000-byte feeds.
TEST(ResponseReceiver, LongLineFailsBeforeItEnds) {
    Collector collector;
    ResponseReceiver receiver(false, collector);
    receiver.feed("HTTP/1.1 200 OK\r\nX: ");
    EXPECT_THROW(
        {
            for (int i = 0; i < 20; ++i) {
                receiver.feed(std::string(1000, 'a'));
            }
        },
        HttpError);
}

TEST(ResponseReceiver, CloseBeforeHeadFails) {
    Collector collector;
    ResponseReceiver receiver(false, collector);
    receiver.feed("HTTP/1.1 200 OK\r\n");
    // The status line alone, without the blank line that ends the head, is incomplete: the close
    // throws, and onHead was never called.
    EXPECT_THROW(receiver.feedEnd(), HttpError);
    EXPECT_EQ(collector.heads, 0);
}

}  // namespace
}  // namespace mervosk::http
