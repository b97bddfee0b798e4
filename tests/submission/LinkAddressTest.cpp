// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "submission/linkcheck/LinkHeader.h"
#include "submission/linkcheck/RobotsWords.h"

namespace mervosk::submission {
namespace {

// One resolution: href resolved against base; a nullopt in resolved means resolveLink must give no
// address.
struct ResolveCase {
    const char* name;
    std::string href;
    std::optional<std::string> base;
    std::optional<std::string> resolved;
};

// Prints only the name in gtest's output.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

class Resolve : public testing::TestWithParam<ResolveCase> {};

// The base text is resolved on its own first; an absent base, or one that does not resolve, leaves
// href with no base, as in RelativeWithoutBase.
TEST_P(Resolve, LeadsWhereABrowserGoes) {
    const ResolveCase& c = GetParam();
    const std::optional<LinkAddress> base = c.base ? resolveLink(*c.base, std::nullopt) : std::nullopt;
    const std::optional<LinkAddress> got = resolveLink(c.href, base);
    // Compares text() of the result, or nullopt on both sides when resolution fails.
    EXPECT_EQ(got ? std::optional<std::string>(got->text()) : std::nullopt, c.resolved);
}

// Traced examples: PathRelative takes the directory /a/b/ of its base, ".." climbs to /a/, giving
// /a/c?d. Absolute loses its outer spaces, the default port 80, the /a/.. step and its fragment,
// but keeps the host's case. OwnSchemeWithoutSlashes is a relative path because its scheme matches
// the base's, while OtherSchemeWithoutSlashes is absolute. Backslashes act as slashes.
// FragmentOnly gives the base unchanged. mailto and ftp are rejected, as are port 99999, above
// 65535, and an empty host.
INSTANTIATE_TEST_SUITE_P(
    Links, Resolve,
    testing::Values(
        ResolveCase{"Absolute", " http://Example.com:80/a/../b?q#f ", "http://p.test/", "http://Example.com/b?q"},
        ResolveCase{"OtherSchemeWithoutSlashes", "https:example.com/x", "http://p.test/", "https://example.com/x"},
        ResolveCase{"OwnSchemeWithoutSlashesStays", "http:example.com/x", "http://p.test/d/e",
                    "http://p.test/d/example.com/x"},
        ResolveCase{"OwnSchemeWithSlashes", "http:\\\\example.com", "http://p.test/", "http://example.com/"},
        ResolveCase{"ProtocolRelative", "//example.com:8080", "https://p.test/", "https://example.com:8080/"},
        ResolveCase{"RootRelative", "/x/./y", "http://example.com/a/b", "http://example.com/x/y"},
        ResolveCase{"PathRelative", "../c?d", "http://example.com/a/b/", "http://example.com/a/c?d"},
        ResolveCase{"QueryOnly", "?z", "http://example.com/a?y", "http://example.com/a?z"},
        ResolveCase{"FragmentOnly", "#top", "http://example.com/a?y", "http://example.com/a?y"},
        ResolveCase{"UserPartIsNoHost", "http://example.com@other.test/", std::nullopt, "http://other.test/"},
        ResolveCase{"LineBreaksDropped", "ht\ntp://exam\tple.com/", std::nullopt, "http://example.com/"},
        ResolveCase{"RelativeWithoutBase", "page.html", std::nullopt, std::nullopt},
        ResolveCase{"OtherSchemes", "mailto:a@example.com", "http://p.test/", std::nullopt},
        ResolveCase{"FtpIsNoLink", "ftp://example.com/", "http://p.test/", std::nullopt},
        ResolveCase{"BadPort", "http://example.com:99999/", std::nullopt, std::nullopt},
        ResolveCase{"EmptyHost", "http:///", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<ResolveCase>& p) { return std::string(p.param.name); });

// Two addresses and whether samePageAs must hold between them.
struct SameCase {
    const char* name;
    std::string one;
    std::string other;
    bool same;
};

class SamePage : public testing::TestWithParam<SameCase> {};

// Both sides are resolved without a base and dereferenced directly, so every string in the cases
// must resolve.
TEST_P(SamePage, IgnoresTrailingSlashCaseOfHostAndEscapes) {
    const SameCase& c = GetParam();
    EXPECT_EQ(resolveLink(c.one, std::nullopt)->samePageAs(*resolveLink(c.other, std::nullopt)), c.same);
}

// Trailing slash, host case, an explicit default port (443 for https) and a percent escape set
// against the same raw bytes are ignored; scheme, path and query differences are not.
INSTANTIATE_TEST_SUITE_P(Pages, SamePage,
                         testing::Values(SameCase{"TrailingSlash", "http://a.test/p/", "http://A.test/p", true},
                                         SameCase{"DefaultPort", "https://a.test:443/", "https://a.test", true},
                                         SameCase{"Escapes", "http://a.test/caf%C3%A9", "http://a.test/caf\xC3\xA9",
                                                  true},
                                         SameCase{"OtherScheme", "https://a.test/", "http://a.test/", false},
                                         SameCase{"OtherPath", "http://a.test/p", "http://a.test/q", false},
                                         SameCase{"OtherQuery", "http://a.test/p?x=1", "http://a.test/p?x=2", false}),
                         [](const testing::TestParamInfo<SameCase>& p) { return std::string(p.param.name); });

// The canonical entry is chosen by its rel, not by position. Commas inside the angle brackets or a
// quoted title do not split entries, and rel's name and value match regardless of case. An entry
// without angle brackets, or no canonical rel, gives nullopt.
TEST(LinkHeader, NamesTheFirstCanonical) {
    EXPECT_EQ(canonicalOfLinkHeader("<http://a.test/1>; rel=\"alternate\", <http://a.test/2>; rel=\"canonical\""),
              "http://a.test/2");
    EXPECT_EQ(canonicalOfLinkHeader("<http://a.test/x,y>;title=\"a, b\"; REL=Canonical"), "http://a.test/x,y");
    EXPECT_EQ(canonicalOfLinkHeader("<http://a.test/1>; rel=\"prev\""), std::nullopt);
    EXPECT_EQ(canonicalOfLinkHeader("http://a.test/1; rel=canonical"), std::nullopt);
}

// A header value and the two flags robotsWordsOfHeader must set for it.
struct HeaderCase {
    const char* name;
    std::string value;
    bool noindex;
    bool nofollow;
};

class RobotsHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(RobotsHeader, CountsWhatIsForEveryCrawlerOrGooglebot) {
    const RobotsWords words = robotsWordsOfHeader(GetParam().value);
    EXPECT_EQ(words.noindex, GetParam().noindex);
    EXPECT_EQ(words.nofollow, GetParam().nofollow);
}

// A crawler prefix scopes the directives after it up to the next prefix: in "otherbot: noindex,
// googlebot: nofollow" only nofollow counts. Googlebot matches regardless of case; other crawlers
// count for nothing. A directive with a value, like unavailable_after, is not taken as a crawler
// name, so the noindex after it still counts. "none" sets both flags.
INSTANTIATE_TEST_SUITE_P(
    Values, RobotsHeader,
    testing::Values(HeaderCase{"ForEveryCrawler", "noindex, nofollow", true, true},
                    HeaderCase{"ForGooglebot", "GoogleBot: noindex", true, false},
                    HeaderCase{"ForAnotherCrawler", "otherbot: noindex, nofollow", false, false},
                    HeaderCase{"AnotherThenGooglebot", "otherbot: noindex, googlebot: nofollow", false, true},
                    HeaderCase{"DirectiveWithValueIsNoName", "unavailable_after: 2030-01-01, noindex", true, false},
                    HeaderCase{"None", "none", true, true}),
    [](const testing::TestParamInfo<HeaderCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::submission
