// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/answer/HeaderLineGuard.h"

namespace mervosk::http {
namespace {

// `head` is fed to `scan` in one piece. If `accepted` is true, `scan` must consume all of it and
// see the head end; otherwise it must throw HttpError.
struct LineCase {
    const char* name;
    std::string head;
    bool accepted;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderLineLimit : public testing::TestWithParam<LineCase> {};

// `scan` returns the number of bytes it consumed; each accepted head ends exactly at its last
// byte.
TEST_P(HeaderLineLimit, AllowsAtMost16384Characters) {
    HeaderLineGuard guard;
    if (GetParam().accepted) {
        EXPECT_EQ(guard.scan(GetParam().head), GetParam().head.size());
        EXPECT_TRUE(guard.headEnded());
    } else {
        EXPECT_THROW(guard.scan(GetParam().head), HttpError);
    }
}

// The line break is not part of the counted length, so this status line counts as `kStatus.size()
// - 2` characters.
const std::string kStatus = "HTTP/1.1 200 OK\r\n";

// A line may have 16384 characters without its break, and 16385 is refused. A bare LF also ends a
// line. A CR not followed by LF counts as content, so 16383 'h' plus that CR makes 16384 and is
// still accepted. The status line is held to the same limit.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderLineLimit,
    testing::Values(LineCase{"HeaderAtLimit", kStatus + std::string(16384, 'h') + "\r\n\r\n", true},
                    LineCase{"HeaderOverLimit", kStatus + std::string(16385, 'h') + "\r\n\r\n", false},
                    LineCase{"HeaderAtLimitBareLf", kStatus + std::string(16384, 'h') + "\n\r\n", true},
                    LineCase{"HeaderOverLimitBareLf", kStatus + std::string(16385, 'h') + "\n\r\n", false},
                    LineCase{"HeaderAtLimitWithInnerCr", kStatus + std::string(16383, 'h') + "\r\r\n\r\n", true},
                    LineCase{"StatusLineAtLimit", std::string(16384, 's') + "\r\n\r\n", true},
                    LineCase{"StatusLineOverLimit", std::string(16385, 's') + "\r\n\r\n", false}),
    [](const testing::TestParamInfo<LineCase>& row) { return row.param.name; });

// The scan stops at the blank line that ends the head and returns its length, leaving the 20000
// 'x' unread even though they would break the limit.
TEST(HeaderLineGuard, StopsAtTheEndOfTheHead) {
    HeaderLineGuard guard;
    const std::string head = kStatus + "A: b\r\n\r\n";
    EXPECT_EQ(guard.scan(head + std::string(20000, 'x')), head.size());
    EXPECT_TRUE(guard.headEnded());
    EXPECT_EQ(guard.statusLineLength(), kStatus.size() - 2);
}

// The line state carries across calls. After 16 × 1024 = 16384 'h', a lone CR is still pending.
// When the next byte is not LF, the CR counts as content, which makes 16385 characters and throws.
TEST(HeaderLineGuard, CountsAcrossPieces) {
    HeaderLineGuard guard;
    guard.scan(kStatus);
    for (int i = 0; i < 16; ++i) {
        guard.scan(std::string(1024, 'h'));
    }
    guard.scan("\r");
    EXPECT_THROW(guard.scan("h"), HttpError);
}

}  // namespace
}  // namespace mervosk::http
