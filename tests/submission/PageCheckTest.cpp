// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/PageCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/http/answer/ResponseHead.h"
#include "tests/support/zlib/Compressed.h"

namespace mervosk::submission {
namespace {

using Kind = LinkVerdict::Kind;

struct PageCase {
    const char* name;
    std::string body;
    Kind kind;
    std::string href = {};
    std::string rel = {};
    bool noindex = false;
    std::string domain = "example.com";
    std::optional<std::string> contentType = "text/html";
    std::vector<std::string> robotsTags = {};
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

http::ResponseHead headOf(const PageCase& c) {
    http::ResponseHead head;
    head.status = 200;
    head.contentType = c.contentType;
    head.robotsTags = c.robotsTags;
    return head;
}

LinkVerdict check(const PageCase& c, const std::vector<std::string_view>& pieces, html::ScanLimits limits = {}) {
    PageCheck page(*LinkDomain::fromTyped(c.domain), headOf(c), limits);
    for (const std::string_view piece : pieces) {
        page.feed(piece);
    }
    return page.finish();
}

class Page : public testing::TestWithParam<PageCase> {};

TEST_P(Page, GivesTheVerdict) {
    const PageCase& c = GetParam();
    const LinkVerdict verdict = check(c, {c.body});
    EXPECT_EQ(verdictText(verdict.kind), verdictText(c.kind));
    EXPECT_EQ(verdict.noindex, c.noindex);
    EXPECT_EQ(verdict.linkHref, c.href);
    EXPECT_EQ(verdict.linkRel, c.rel);
    EXPECT_EQ(verdict.failure, "");
}

TEST_P(Page, GivesTheSameVerdictSplitAtEveryByte) {
    const PageCase& c = GetParam();
    const std::string_view body = c.body;
    const LinkVerdict whole = check(c, {body});
    for (std::size_t at = 0; at <= body.size(); ++at) {
        ASSERT_EQ(check(c, {body.substr(0, at), body.substr(at)}), whole) << "split at " << at;
    }
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < body.size(); ++at) {
        bytes.push_back(body.substr(at, 1));
    }
    EXPECT_EQ(check(c, bytes), whole) << "byte by byte";
    html::ScanLimits smallBlocks;
    smallBlocks.blockBytes = 64;
    EXPECT_EQ(check(c, {body}, smallBlocks), whole) << "in blocks of 64 bytes";
}

const std::string kGbkSuccess = "\xB3\xC9\xB9\xA6";                        // 成功
const std::string kGbkExampleChina = "\xC0\xFD\xD7\xD3.\xD6\xD0\xB9\xFA";  // 例子.中国

INSTANTIATE_TEST_SUITE_P(
    Pages, Page,
    testing::Values(
        PageCase{"Link", "<p>友情链接 <a href=\"http://example.com/\">Example</a></p>", Kind::Link,
                 "http://example.com/"},
        PageCase{"LinkWithOtherRel", "<a href=\"https://www.example.com:8080/a\" rel=\"noopener noreferrer\">x</a>",
                 Kind::Link, "https://www.example.com:8080/a", "noopener noreferrer"},
        PageCase{"AreaLink", "<map><area href=\"//example.com/\" alt=e></map>", Kind::Link, "//example.com/"},
        PageCase{"RelNofollow", "<a href=\"http://example.com/\" rel=\"nofollow\">x</a>", Kind::Nofollow,
                 "http://example.com/", "nofollow"},
        PageCase{"RelUgc", "<a href=\"http://example.com/\" rel=\"ugc\">x</a>", Kind::Nofollow, "http://example.com/",
                 "ugc"},
        PageCase{"RelSponsored", "<a href=\"http://example.com/\" rel=\"sponsored noopener\">x</a>", Kind::Nofollow,
                 "http://example.com/", "sponsored noopener"},
        PageCase{"RelUpperCaseAmongOthers", "<a href=\"http://example.com/\" rel=\"External NoFollow\">x</a>",
                 Kind::Nofollow, "http://example.com/", "External NoFollow"},
        PageCase{"FollowedLinkAfterNofollowOne",
                 "<a href=\"http://example.com/1\" rel=nofollow>1</a><a href=\"http://example.com/2\">2</a>",
                 Kind::Link, "http://example.com/2"},
        PageCase{"MetaRobotsNofollow",
                 "<head><meta name=\"robots\" content=\"index, nofollow\"></head><a href=\"http://example.com/\">x</a>",
                 Kind::Nofollow, "http://example.com/"},
        PageCase{"MetaGooglebotNofollow",
                 "<meta name=\"Googlebot\" content=\"NOFOLLOW\"><a href=\"http://example.com/\">x</a>", Kind::Nofollow,
                 "http://example.com/"},
        PageCase{"MetaNofollowAfterTheLink", "<a href=\"http://example.com/\">x</a><meta name=robots content=nofollow>",
                 Kind::Nofollow, "http://example.com/"},
        PageCase{"MetaForOtherEngineIgnored",
                 "<meta name=\"bingbot\" content=\"nofollow\"><a href=\"http://example.com/\">x</a>", Kind::Link,
                 "http://example.com/"},
        PageCase{"MetaInCommentIgnored",
                 "<!-- <meta name=robots content=nofollow> --><a href=\"http://example.com/\">x</a>", Kind::Link,
                 "http://example.com/"},
        PageCase{"MetaNoindex", "<meta name=robots content=noindex><a href=\"http://example.com/\">x</a>", Kind::Link,
                 "http://example.com/", "", true},
        PageCase{"MetaNone", "<meta name=robots content=none><a href=\"http://example.com/\">x</a>", Kind::Nofollow,
                 "http://example.com/", "", true},
        PageCase{"HeaderNofollow",
                 "<a href=\"http://example.com/\">x</a>",
                 Kind::Nofollow,
                 "http://example.com/",
                 "",
                 false,
                 "example.com",
                 "text/html",
                 {"nofollow"}},
        PageCase{"HeaderForNamedEngine",
                 "<a href=\"http://example.com/\">x</a>",
                 Kind::Nofollow,
                 "http://example.com/",
                 "",
                 true,
                 "example.com",
                 "text/html",
                 {"otherbot: noarchive", "googlebot: noindex, nofollow"}},
        PageCase{"HeaderNoindexOnly",
                 "<p>example.com</p>",
                 Kind::TextOnly,
                 "",
                 "",
                 true,
                 "example.com",
                 "text/html",
                 {"noindex"}},
        PageCase{"TextOnly", "<p>本站收录了 www.Example.com 的信息。</p>", Kind::TextOnly},
        PageCase{"TextOnlyWithLinkElsewhere", "<a href=\"http://other.test/\">example.com</a>", Kind::TextOnly},
        PageCase{"TextOfALongerNameOnly", "<p>notexample.com mail.example.com example.com.cn</p>", Kind::None},
        PageCase{"DomainInAttributesOnly",
                 "<img alt=\"example.com\" title=\"example.com\"><a href=\"/x\" title=\"http://example.com/\">x</a>",
                 Kind::None},
        PageCase{"DomainInScriptStyleAndComment",
                 "<script>var u = 'example.com'; document.write('<a href=\"http://example.com/\">x</a>');</script>"
                 "<style>/* example.com */</style><!-- <a href=\"http://example.com/\">example.com</a> --><p>hi</p>",
                 Kind::None},
        PageCase{"LookAlikeHosts",
                 "<a href=\"http://example.com.other.test/\">a</a><a href=\"http://notexample.com/\">b</a>"
                 "<a href=\"http://example.com@other.test/\">c</a><a href=\"http://other.test/?to=example.com\">d</a>",
                 Kind::None},
        PageCase{"UserPartBeforeTheDomain", "<a href=\"http://other.test@example.com/\">a</a>", Kind::Link,
                 "http://other.test@example.com/"},
        PageCase{"RelativeLinksNeverCount", "<a href=\"/example.com\">a</a><a href=\"example.com/x\">b</a>",
                 Kind::None},
        PageCase{"CharacterReferenceInHref", "<a href=\"http://example&#46;com/?a=1&amp;b=2\">x</a>", Kind::Link,
                 "http://example.com/?a=1&b=2"},
        PageCase{"UpperCaseTagsUnquotedAttributes", "<BODY><A HREF=HTTP://WWW.EXAMPLE.COM/ REL=Sponsored>X</A></BODY>",
                 Kind::Nofollow, "HTTP://WWW.EXAMPLE.COM/", "Sponsored"},
        PageCase{"EndTagThatNeverComes", "<div><a href=\"http://example.com/\"><p>text<div>more", Kind::Link,
                 "http://example.com/"},
        PageCase{"BrokenNesting",
                 "<table><b><a href=x><i>y</b></i><tr><td><a href=\"http://example.com/\" rel=ugc>z</td></table></a>",
                 Kind::Nofollow, "http://example.com/", "ugc"},
        PageCase{"LinkAfterTheEndOfTheDocument",
                 "<html><body><p>hi</p></body></html>\n<script>var _hm = 1;</script>"
                 "<a href=\"http://example.com/\">x</a>",
                 Kind::Link, "http://example.com/"},
        PageCase{"PageEndsInsideTheLinkTag", "<p>hello</p><a href=\"http://example.com/", Kind::None},
        PageCase{"GbkPage",
                 "<p>" + kGbkSuccess + "</p><a href=\"http://" + kGbkExampleChina + "/\">" + kGbkSuccess + "</a>",
                 Kind::Link, "http://例子.中国/", "", false, "xn--fsqu00a.xn--fiqs8s", "text/html; charset=gbk"},
        PageCase{"GbkPageByMetaWithTextOnly",
                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><p>" + kGbkExampleChina +
                     kGbkSuccess + "</p>",
                 Kind::TextOnly, "", "", false, "例子.中国", std::nullopt},
        PageCase{"PlainTextPage", "see <a href=\"http://example.com/\">", Kind::TextOnly, "", "", false, "example.com",
                 "text/plain"},
        PageCase{"EmptyBody", "", Kind::None}),
    [](const testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

TEST(PageCheck, BodyInACodingNotReadCannotBeChecked) {
    http::ResponseHead head;
    head.contentType = "text/html";
    head.contentEncoding = "br";
    head.robotsTags = {"noindex"};
    PageCheck page(*LinkDomain::fromTyped("example.com"), head);
    page.feed("\x1B\x03");
    const LinkVerdict verdict = page.finish();
    EXPECT_EQ(verdictText(verdict.kind), "无法检查");
    EXPECT_EQ(verdict.failure, "页面经过压缩（Content-Encoding: br），无法检查");
    EXPECT_TRUE(verdict.noindex);
}

std::string gzipped(const std::string& body) {
    return testsupport::compressed(body, testsupport::Wrapper::Gzip);
}

http::ResponseHead gzipHead() {
    http::ResponseHead head;
    head.contentType = "text/html";
    head.contentEncoding = " GZIP ";
    return head;
}

TEST(PageCheck, GzipBodyIsReadAsItArrivesInAnyPieces) {
    // Two members, as some servers send them; the link lies across their seam.
    const std::string body =
        gzipped("<p>" + std::string(200000, 'x') + "<a href=\"http://exa") + gzipped("mple.com/\">x</a>");
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, body.size()}) {
        PageCheck page(*LinkDomain::fromTyped("example.com"), gzipHead());
        for (std::size_t at = 0; at < body.size(); at += piece) {
            page.feed(std::string_view(body).substr(at, piece));
        }
        const LinkVerdict verdict = page.finish();
        EXPECT_EQ(verdict.kind, Kind::Link) << "pieces of " << piece << ": " << verdict.failure;
        EXPECT_FALSE(page.decodedTooLarge());
    }
}

TEST(PageCheck, CorruptCompressedBodyCannotBeChecked) {
    PageCheck page(*LinkDomain::fromTyped("example.com"), gzipHead());
    page.feed(
        "\x1F\x8B\x07\x01"
        "a method zlib does not know");
    const LinkVerdict verdict = page.finish();
    EXPECT_EQ(verdict.kind, Kind::Unchecked);
    EXPECT_EQ(verdict.failure, "页面的压缩数据有误（gzip），无法检查");
}

TEST(PageCheck, CompressedBodyStopsAtTheDecodedLimit) {
    const std::string bomb = gzipped(std::string(4 * 1024 * 1024, ' '));
    ASSERT_LT(bomb.size(), 64u * 1024);
    PageCheck page(*LinkDomain::fromTyped("example.com"), gzipHead(), {}, 1024 * 1024);
    page.feed(bomb);
    EXPECT_TRUE(page.decodedTooLarge());
}

TEST(PageCheck, BaseAndPageAddressResolveRelativeLinks) {
    struct Case {
        const char* name;
        std::string address;
        std::string body;
        Kind kind;
    };
    for (const Case& c : {
             Case{"OnTheDomainRelativeCounts", "http://www.example.com/page", "<a href=\"/x\">x</a>", Kind::Link},
             Case{"ElsewhereRelativeDoesNot", "http://other.test/page", "<a href=\"/example.com\">x</a>", Kind::None},
             Case{"BaseOnTheDomain", "http://other.test/",
                  "<base href=\"//example.com/\"><base href=\"http://other.test/\"><a href=\"x\">x</a>", Kind::Link},
             Case{"BaseElsewhere", "http://example.com/", "<base href=\"http://other.test/\"><a href=\"x\">x</a>",
                  Kind::None},
             Case{"BaseThatLeadsNowhereLeavesThePage", "http://other.test/",
                  "<base href=\"mailto:x\"><a href=\"http:example.com/\">x</a>", Kind::None},
             Case{"OtherSchemeWithoutSlashes", "http://other.test/", "<a href=\"https:example.com\">x</a>", Kind::Link},
             Case{"BaseAfterTheLinkCountsForIt", "http://other.test/",
                  "<a href=\"x\" rel=nofollow>x</a><a href=\"y\">y</a><base href=\"http://example.com/\">", Kind::Link},
             Case{"SecondBaseCountsForNothing", "http://other.test/",
                  "<a href=\"x\">x</a><base href=\"http://other.test/\"><base href=\"http://example.com/\">",
                  Kind::None},
         }) {
        http::ResponseHead head;
        head.contentType = "text/html";
        head.address = c.address;
        PageCheck page(*LinkDomain::fromTyped("example.com"), head);
        page.feed(c.body);
        EXPECT_EQ(verdictText(page.finish().kind), verdictText(c.kind)) << c.name;
    }
}

TEST(PageCheck, CanonicalIsAnotherPagesAddressOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> links;
        std::string body;
        std::optional<std::string> canonical;
    };
    for (const Case& c : {
             Case{"None", {}, "<p>x</p>", std::nullopt},
             Case{"ItsOwn", {}, "<link rel=canonical href=\"HTTP://Site.test/a/b/#x\">", std::nullopt},
             Case{"ItsOwnRelative", {}, "<link rel=\"canonical\" href=\"b\">", std::nullopt},
             Case{"Another", {}, "<link rel=\"canonical nofollow\" href=\"/a/c\">", "http://site.test/a/c"},
             Case{"AgainstTheBase",
                  {},
                  "<base href=\"https://other.test/\"><link rel=canonical href=\"a/b\">",
                  "https://other.test/a/b"},
             Case{"TheHeaderComesFirst",
                  {"<http://other.test/h>; rel=canonical"},
                  "<link rel=canonical href=\"/a/c\">",
                  "http://other.test/h"},
             Case{"OtherRelIsNone", {}, "<link rel=alternate href=\"/a/c\">", std::nullopt},
         }) {
        http::ResponseHead head;
        head.contentType = "text/html";
        head.address = "http://site.test/a/b";
        head.links = c.links;
        PageCheck page(*LinkDomain::fromTyped("example.com"), head);
        page.feed(c.body);
        EXPECT_EQ(page.finish().canonical, c.canonical) << c.name;
    }
}

TEST(PageCheck, ScanFaultGivesUncheckedWithTheReason) {
    http::ResponseHead head;
    head.contentType = "text/html";
    html::ScanLimits limits;
    limits.depth = 20;
    PageCheck page(*LinkDomain::fromTyped("example.com"), head, limits);
    page.feed("<a href=\"http://example.com/\">x</a>");
    for (int i = 0; i < 30; ++i) {
        page.feed("<div>");
    }
    page.feed(std::string(40000, ' '));
    const LinkVerdict verdict = page.finish();
    EXPECT_EQ(verdict.kind, Kind::Unchecked);
    EXPECT_EQ(verdict.failure, "页面中同时打开的元素超过 20 个");
    EXPECT_EQ(verdict.linkHref, "");
    EXPECT_EQ(page.finish(), verdict);  // asked again, the same
}

// A page that crosses two limits, and the reason its check must give: that of the limit crossed first.
struct TwoLimitsPage {
    const char* name;
    std::string body;
    std::string contentType;
    int depth;
    std::string reason;
};

// How the body arrives: in pieces of `pieceBytes`, or cut at `cuts`.
struct Split {
    const char* name;
    std::size_t pieceBytes;
    std::vector<std::size_t> cuts = {};
};

void PrintTo(const TwoLimitsPage& page, std::ostream* os) {
    *os << page.name;
}

void PrintTo(const Split& split, std::ostream* os) {
    *os << split.name;
}

std::vector<std::string_view> piecesOf(std::string_view body, const Split& split) {
    std::vector<std::size_t> cuts = split.cuts;
    for (std::size_t at = split.pieceBytes; split.pieceBytes > 0 && at < body.size(); at += split.pieceBytes) {
        cuts.push_back(at);
    }
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        pieces.push_back(body.substr(from, cut - from));
        from = cut;
    }
    pieces.push_back(body.substr(from));
    return pieces;
}

class TwoLimits : public testing::TestWithParam<std::tuple<TwoLimitsPage, Split>> {};

TEST_P(TwoLimits, ReasonIsTheLimitCrossedFirstHoweverThePageIsSplit) {
    const auto& [page, split] = GetParam();
    html::ScanLimits limits;
    limits.depth = page.depth;
    limits.pendingBytes = 64;
    limits.blockBytes = 32;
    http::ResponseHead head;
    head.status = 200;
    head.contentType = page.contentType;
    PageCheck check(*LinkDomain::fromTyped("example.com"), head, limits);
    for (const std::string_view piece : piecesOf(page.body, split)) {
        check.feed(piece);
    }
    const LinkVerdict verdict = check.finish();
    EXPECT_EQ(verdict.kind, Kind::Unchecked);
    EXPECT_EQ(verdict.failure, page.reason);
}

const std::string kTooDeep = "页面中同时打开的元素超过 ";
const std::string kTooLong = "页面中有一段标签、注释、脚本或文字超过 64 字节 仍未结束";
const std::string kNesting = "<div><div><div><div><div><div><div><div>";
const std::string kEndlessComment = "<!--" + std::string(200, 'x');

// Found by fuzzing, in GBK: <body> opens one element too many long before "</he…" runs past the length a tag
// name may have.
const std::string kFuzzedPage = std::string(
                                    "</\" content=\"noi\"></head><body><p>\xB3\xC9"
                                    "2\xA6 example.\xEF") +
                                std::string(2, '\0') + std::string(15, '\xD2') + std::string(2, '\0') + "ndex\"></he" +
                                std::string(86, '\xEA') +
                                "ad><@body><p>\xB3\xC9"
                                "2\xA6 exampl";

INSTANTIATE_TEST_SUITE_P(
    Pages, TwoLimits,
    testing::Combine(
        testing::Values(TwoLimitsPage{"BodyTooDeepBeforeEndlessTagName", kFuzzedPage, "text/html; charset=gbk", 1,
                                      kTooDeep + "1 个"},
                        TwoLimitsPage{"NestingTooDeepBeforeEndlessComment", "<p>a</p>" + kNesting + kEndlessComment,
                                      "text/html", 5, kTooDeep + "5 个"},
                        TwoLimitsPage{"EndlessCommentBeforeNestingTooDeep",
                                      "<p>a</p>" + kEndlessComment + "-->" + kNesting, "text/html", 5, kTooLong},
                        TwoLimitsPage{"EndlessTagNameBeforeNestingTooDeep",
                                      "<p>a</p><" + std::string(100, 'x') + ">" + kNesting, "text/html", 5, kTooLong}),
        testing::Values(Split{"OnePiece", 0}, Split{"ByteByByte", 1}, Split{"PiecesOf7", 7},
                        Split{"AsTheFuzzRunCut", 0, {55}}, Split{"FewCutPoints", 0, {3, 26, 40, 90, 150}})),
    [](const testing::TestParamInfo<std::tuple<TwoLimitsPage, Split>>& p) {
        return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
    });

TEST(PageCheck, TellsTheEncodingRead) {
    http::ResponseHead head;
    head.contentType = "text/html; charset=GB2312";
    PageCheck page(*LinkDomain::fromTyped("example.com"), head);
    page.feed("<p>" + kGbkSuccess + "</p>");
    EXPECT_EQ(page.finish().encoding, "GB18030");
}

}  // namespace
}  // namespace mervosk::submission
