// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "submission/linkcheck/AddressHost.h"
#include "submission/linkcheck/LinkDomain.h"
#include "submission/linkcheck/TextMention.h"

namespace mervosk::submission {
namespace {

struct TypedCase {
    const char* name;
    std::string typed;
    std::optional<std::string> domain;
};

// Lets gtest show a failing parameter by its case name alone, rather than as a byte dump of the
// struct.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

// Fixture for the fromTyped table: each case gives what a user types and the name expected back,
// or nullopt when fromTyped must yield nothing.
class TypedDomain : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedDomain, GivesTheNameToMatch) {
    const std::optional<LinkDomain> domain = LinkDomain::fromTyped(GetParam().typed);
    ASSERT_EQ(domain.has_value(), GetParam().domain.has_value());
    if (domain) {
        EXPECT_EQ(domain->name(), *GetParam().domain);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, TypedDomain,
    testing::Values(TypedCase{"Plain", "example.com", "example.com"},
                    TypedCase{"BlanksAround", " \t example.com \xE3\x80\x80", "example.com"},
                    TypedCase{"SchemePathAndPort", "https://Example.COM:8443/a/b?c#d", "example.com"},
                    TypedCase{"TrailingDot", "example.com.", "example.com"},
                    TypedCase{"LeadingWww", "WWW.example.com", "example.com"},
                    TypedCase{"WwwAloneWithTopLevelStays", "www.com", "www.com"},
                    TypedCase{"UserPart", "http://user:pw@example.com/", "example.com"},
                    TypedCase{"UnicodeName", "例子.中国", "xn--fsqu00a.xn--fiqs8s"},
                    TypedCase{"UpperCaseUnicode", "BÜCHER.de", "xn--bcher-kva.de"},
                    TypedCase{"ALabelName", "XN--FSQU00A.xn--fiqs8s", "xn--fsqu00a.xn--fiqs8s"},
                    TypedCase{"Empty", "  ", std::nullopt}, TypedCase{"OnlyAScheme", "http://", std::nullopt}),
    [](const testing::TestParamInfo<TypedCase>& p) { return std::string(p.param.name); });

// One link check: the typed domain goes through fromTyped and the href through hostOfLink, and
// `matches` is the expected outcome of both together.
struct LinkCase {
    const char* name;
    std::string domain;  // as typed
    std::string href;
    bool matches;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkToDomain : public testing::TestWithParam<LinkCase> {};

// A link counts only when hostOfLink finds a host and matchesHost accepts it. An href with no
// host, such as a relative path, mailto, javascript or empty text, is therefore never a match.
// mayBeIn must be true for every match: it may let through links that do not match, but it may
// never refuse one that does.
TEST_P(LinkToDomain, CountsOnlyTheRealHost) {
    const std::optional<LinkDomain> domain = LinkDomain::fromTyped(GetParam().domain);
    ASSERT_TRUE(domain);
    const std::optional<std::string> host = hostOfLink(GetParam().href);
    const bool matches = host && domain->matchesHost(*host);
    EXPECT_EQ(matches, GetParam().matches);
    // The quick look never turns away a link that leads to the domain.
    EXPECT_TRUE(!matches || domain->mayBeIn(GetParam().href));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkToDomain,
    testing::Values(LinkCase{"Http", "example.com", "http://example.com/", true},
                    LinkCase{"HttpsWithPathAndQuery", "example.com", "https://example.com/a?b=c#d", true},
                    LinkCase{"AnyPort", "example.com", "http://example.com:8080/", true},
                    LinkCase{"NoPath", "example.com", "http://example.com", true},
                    LinkCase{"CaseIgnored", "Example.com", "HTTP://EXAMPLE.COM/", true},
                    LinkCase{"WwwOnLink", "example.com", "http://www.example.com/", true},
                    LinkCase{"WwwOnDomain", "www.example.com", "http://example.com/", true},
                    LinkCase{"TrailingDotOnLink", "example.com", "http://example.com./", true},
                    LinkCase{"ProtocolRelative", "example.com", "//example.com/x", true},
                    LinkCase{"BackslashesAsSlashes", "example.com", "http:\\\\example.com\\x", true},
                    LinkCase{"BlanksAndLineBreaks", "example.com", " \n http://exam\nple.com/ \t", true},
                    LinkCase{"UserPartBeforeHost", "example.com", "http://user@example.com/", true},
                    LinkCase{"PercentEscapedDot", "example.com", "http://example%2Ecom/", true},
                    LinkCase{"UnicodeLinkToALabelDomain", "xn--fsqu00a.xn--fiqs8s", "http://例子.中国/", true},
                    LinkCase{"ALabelLinkToUnicodeDomain", "例子.中国", "http://xn--fsqu00a.XN--fiqs8s/", true},
                    LinkCase{"FullWidthDotsInLink", "例子.中国", "http://例子。中国/", true},
                    LinkCase{"DomainAsUserPart", "example.com", "http://example.com@other.test/", false},
                    LinkCase{"DomainAsUserAndPassword", "example.com", "http://example.com:80@other.test/", false},
                    LinkCase{"DomainBeforeLongerHost", "example.com", "http://example.com.other.test/", false},
                    LinkCase{"DomainAsLabelEnd", "example.com", "http://notexample.com/", false},
                    LinkCase{"Subdomain", "example.com", "http://mail.example.com/", false},
                    LinkCase{"DomainInPath", "example.com", "http://other.test/example.com", false},
                    LinkCase{"DomainInQuery", "example.com", "http://other.test/?u=http://example.com/", false},
                    LinkCase{"Relative", "example.com", "example.com/page", false},
                    LinkCase{"RootRelative", "example.com", "/example.com", false},
                    LinkCase{"SchemeWithoutSlashes", "example.com", "http:example.com", false},
                    LinkCase{"OtherScheme", "example.com", "ftp://example.com/", false},
                    LinkCase{"Mailto", "example.com", "mailto:info@example.com", false},
                    LinkCase{"Javascript", "example.com", "javascript:location='http://example.com/'", false},
                    LinkCase{"Empty", "example.com", "", false}),
    [](const testing::TestParamInfo<LinkCase>& p) { return std::string(p.param.name); });

// One text-mention case: the pieces are fed in order, and a "|" piece ends the current text, so no
// name can be matched across it.
struct TextCase {
    const char* name;
    std::string domain;               // as typed
    std::vector<std::string> pieces;  // "|" stands for a break between texts
    bool found;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DomainInText : public testing::TestWithParam<TextCase> {};

// Builds a TextMention from every text form of the domain and feeds each piece in turn. The last
// breakText closes the final text before found() is read, so a name ending the last piece still
// counts, e.g. "see example.com." ends in a dot yet is found.
bool mentioned(const TextCase& c, const std::vector<std::string>& pieces) {
    const std::optional<LinkDomain> domain = LinkDomain::fromTyped(c.domain);
    TextMention mention(domain->textForms());
    for (const std::string& piece : pieces) {
        if (piece == "|") {
            mention.breakText();
        } else {
            mention.feed(piece);
        }
    }
    mention.breakText();
    return mention.found();
}

// Each case runs twice, first with its pieces as given and then cut to single bytes. The second
// pass means a multi-byte UTF-8 character arrives one byte per feed call, so TextMention must
// carry partial matches across calls.
TEST_P(DomainInText, CountsOnlyAsAWholeName) {
    const TextCase& c = GetParam();
    EXPECT_EQ(mentioned(c, c.pieces), c.found);
    // However the text is cut into pieces.
    std::vector<std::string> characters;
    // Break markers are copied through unchanged, so the byte-split run keeps the same text
    // boundaries as the first run.
    for (const std::string& piece : c.pieces) {
        if (piece == "|") {
            characters.push_back(piece);
            continue;
        }
        // Splitting by char, not by character, so the Chinese and full-width cases are split
        // inside their encodings.
        for (const char ch : piece) {
            characters.emplace_back(1, ch);
        }
    }
    EXPECT_EQ(mentioned(c, characters), c.found) << "byte by byte";
}

// LaterOccurrenceStandsAlone shows that a rejected first hit ("notexample.com") does not end the
// search. LabelGoesOn, HyphenGoesOn and LongerNameAfter show that a name counts only when nothing
// continues it; a final dot followed by nothing still ends it.
INSTANTIATE_TEST_SUITE_P(
    Texts, DomainInText,
    testing::Values(TextCase{"Alone", "example.com", {"example.com"}, true},
                    TextCase{"InASentence", "example.com", {"访问 Example.COM 获取"}, true},
                    TextCase{"BesideChinese", "example.com", {"访问example.com获取"}, true},
                    TextCase{"EndOfSentence", "example.com", {"see example.com."}, true},
                    TextCase{"WithSchemeAndPath", "example.com", {"http://example.com/page"}, true},
                    TextCase{"WithWww", "example.com", {"www.example.com"}, true},
                    TextCase{"WwwDomainWithoutWww", "www.example.com", {"example.com"}, true},
                    TextCase{"AfterAnAt", "example.com", {"mail@example.com"}, true},
                    TextCase{"SplitOverPieces", "example.com", {"exam", "ple.", "com"}, true},
                    TextCase{"UnicodeForm", "xn--fsqu00a.xn--fiqs8s", {"站点 例子.中国 的"}, true},
                    TextCase{"ALabelForm", "例子.中国", {"xn--fsqu00a.xn--fiqs8s"}, true},
                    TextCase{"LaterOccurrenceStandsAlone", "example.com", {"notexample.com and example.com"}, true},
                    TextCase{"LongerNameBefore", "example.com", {"notexample.com"}, false},
                    TextCase{"Subdomain", "example.com", {"mail.example.com"}, false},
                    TextCase{"WwwWithinALongerName", "example.com", {"x.www.example.com"}, false},
                    TextCase{"LongerNameAfter", "example.com", {"example.com.cn"}, false},
                    TextCase{"LabelGoesOn", "example.com", {"example.community"}, false},
                    TextCase{"HyphenGoesOn", "example.com", {"example.com-shop"}, false},
                    TextCase{"BrokenByElements", "example.com", {"example", "|", ".com"}, false},
                    TextCase{"LongerNameOverPieces", "example.com", {"exam", "ple.c", "om.cn"}, false},
                    TextCase{"Absent", "example.com", {"nothing here"}, false}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::submission
