// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/UrlParts.h"

namespace mervosk::http {
namespace {

// One row of the parameterised split test: the address handed to splitUrl and the scheme, host,
// port and target it must come back with.
struct SplitCase {
    const char* name;
    // Raw bytes, not UTF-8. Some rows hold two-byte GBK sequences whose second byte is 0x5C, the
    // value of a backslash. Those bytes must survive, while a real backslash separator is turned
    // into '/'.
    std::string address;  // GBK bytes
    std::string scheme;
    std::string host;
    // Rows that write no port expect 80 whatever the scheme, as the ftp row shows, so the port is
    // not chosen from the scheme.
    std::uint16_t port;
    std::string target;
};

// googletest calls this to describe a parameter, so failure output shows the row's name rather
// than a byte dump of the struct with its GBK addresses.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlSplit : public testing::TestWithParam<SplitCase> {};

// All four parts are checked on each row, so an expectation that is wrong in any one field fails
// that row on its own.
TEST_P(UrlSplit, GivesSchemeHostPortAndTarget) {
    const SplitCase& c = GetParam();
    const UrlParts parts = splitUrl(c.address);
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.target, c.target);
}

// The lambda makes each row's name the test-name suffix, so names must be unique and hold only
// letters, digits and underscores. Some of the rules these rows fix: a fragment is dropped even
// right after the host or when it holds a backslash. A '?' before any slash stays in the host. A
// port of 00080 reads as 80. IPv6 brackets stay in the host. Spaces, percent escapes and case are
// left untouched.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlSplit,
    testing::Values(SplitCase{"PathAndQuery", "http://example.com/a/b?x=1&y=2", "http", "example.com", 80,
                              "/a/b?x=1&y=2"},
                    SplitCase{"NoPathGivesSlash", "http://example.com", "http", "example.com", 80, "/"},
                    SplitCase{"SlashOnly", "http://example.com/", "http", "example.com", 80, "/"},
                    SplitCase{"Port", "http://example.com:8080/x", "http", "example.com", 8080, "/x"},
                    SplitCase{"PortWithoutPath", "http://example.com:8080", "http", "example.com", 8080, "/"},
                    SplitCase{"Port80Written", "http://example.com:80/x", "http", "example.com", 80, "/x"},
                    SplitCase{"HighestPort", "http://h:65535/", "http", "h", 65535, "/"},
                    SplitCase{"PortLeadingZeros", "http://h:00080/", "http", "h", 80, "/"},
                    SplitCase{"CaseKept", "HTTP://Example.COM/Path", "HTTP", "Example.COM", 80, "/Path"},
                    SplitCase{"BackslashesEverywhere", "http:\\\\h\\a\\b", "http", "h", 80, "/a/b"},
                    SplitCase{"BackslashEndsHost", "http://h:81\\a?b\\c", "http", "h", 81, "/a?b/c"},
                    SplitCase{"GbkTrailByte5CKept", "http://h/\x81\x5C\\x", "http", "h", 80, "/\x81\x5C/x"},
                    SplitCase{"GbkTrailByte5CInHost", "http://\x95\x5C.cn/", "http", "\x95\x5C.cn", 80, "/"},
                    SplitCase{"FragmentDropped", "http://h/a?q=1#part", "http", "h", 80, "/a?q=1"},
                    SplitCase{"FragmentRightAfterHost", "http://h#x/y", "http", "h", 80, "/"},
                    SplitCase{"FragmentHoldingBackslash", "http://h/a#x\\y", "http", "h", 80, "/a"},
                    SplitCase{"SpacesKept", "http://h/a b?q=c d", "http", "h", 80, "/a b?q=c d"},
                    SplitCase{"PercentKept", "http://h/%41%20?x=%zz", "http", "h", 80, "/%41%20?x=%zz"},
                    SplitCase{"GbkPathKept", "http://h/\xD6\xD0\xCE\xC4?q=\xB3\xC9", "http", "h", 80,
                              "/\xD6\xD0\xCE\xC4?q=\xB3\xC9"},
                    SplitCase{"QueryBeforeAnySlashBelongsToHost", "http://h?x=1", "http", "h?x=1", 80, "/"},
                    SplitCase{"SchemeNotJudged", "ftp://h/f", "ftp", "h", 80, "/f"},
                    SplitCase{"Ipv6Literal", "http://[::1]:8080/x", "http", "[::1]", 8080, "/x"},
                    SplitCase{"Ipv6LiteralNoPort", "http://[::1]/x", "http", "[::1]", 80, "/x"},
                    SplitCase{"SecondSchemeMarkerInPath", "http://h/a://b", "http", "h", 80, "/a://b"}),
    [](const testing::TestParamInfo<SplitCase>& row) { return row.param.name; });

// An address splitUrl must refuse, with the exact text HttpError::what() has to return.
struct BadCase {
    const char* name;
    std::string address;
    std::string reason;
};

// Prints only the row name, for the same reason as the SplitCase overload.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlSplitRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(UrlSplitRefuses, WithReason) {
    try {
        // If splitUrl returns normally, FAIL records the acceptance. An exception of any type
        // other than HttpError escapes the catch, and googletest reports it as a failure of this
        // row.
        splitUrl(GetParam().address);
        FAIL() << "accepted";
    } catch (const HttpError& error) {
        // The whole message is compared, not a part of it, so any change to a refusal message must
        // be copied into these rows.
        EXPECT_EQ(std::string(error.what()), GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, UrlSplitRefuses,
                         testing::Values(BadCase{"Empty", "", "address has no scheme and host"},
                                         BadCase{"NoScheme", "example.com/a", "address has no scheme and host"},
                                         BadCase{"EmptyScheme", "://h/", "address has no scheme and host"},
                                         BadCase{"NothingAfterScheme", "http://", "address has no host"},
                                         BadCase{"EmptyHost", "http:///a", "address has no host"},
                                         BadCase{"PortWithoutHost", "http://:8080/", "address has no host"},
                                         BadCase{"PortLetters", "http://h:abc/", "port is not a number"},
                                         BadCase{"PortEmpty", "http://h:/", "port is not a number"},
                                         BadCase{"PortWithSpace", "http://h: 80/", "port is not a number"},
                                         BadCase{"PortTrailingLetter", "http://h:80x/", "port is not a number"},
                                         BadCase{"PortSigned", "http://h:+80/", "port is not a number"},
                                         BadCase{"PortTwoColons", "http://h:80:81/", "port is not a number"},
                                         BadCase{"PortZero", "http://h:0/", "port out of range"},
                                         BadCase{"PortTooLarge", "http://h:65536/", "port out of range"},
                                         BadCase{"PortFarTooLarge", "http://h:99999999999/", "port out of range"},
                                         BadCase{"Ipv6GarbageAfterBracket", "http://[::1]x/", "port is not a number"}),
                         [](const testing::TestParamInfo<BadCase>& row) { return row.param.name; });

// path() cuts the target at the first '?', even when the query itself holds a '/'. A bare "/"
// stays as it is.
TEST(UrlParts, PathStopsAtQuery) {
    UrlParts parts;
    parts.target = "/a/b?c=/d";
    EXPECT_EQ(parts.path(), "/a/b");
    parts.target = "/";
    EXPECT_EQ(parts.path(), "/");
}

// resolvableHost() strips the square brackets from an IPv6 literal and returns any other host
// unchanged.
TEST(UrlParts, ResolvableHostDropsIpv6Brackets) {
    UrlParts parts;
    parts.host = "[::1]";
    EXPECT_EQ(parts.resolvableHost(), "::1");
    parts.host = "example.com";
    EXPECT_EQ(parts.resolvableHost(), "example.com");
}

}  // namespace
}  // namespace mervosk::http
