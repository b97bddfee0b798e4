// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/html/HtmlScanner.h"
#include "tests/html/ScanTranscript.h"

namespace mervosk::html {
namespace {

// One page given to the scanner, with everything it must report: links, visible text, metas,
// declared charsets, the encoding it ended with, and the links found in the head. The defaulted
// fields let most cases list only the body, content type, links and text.
struct PageCase {
    const char* name;
    // The page's raw bytes, in whatever encoding the case tests; the GBK and Big5 pages are built
    // from the byte constants below.
    std::string body;
    // The Content-Type header value, or empty when the page came without one; its charset
    // parameter can set the encoding.
    std::string contentType;
    std::vector<std::string> links;
    // Visible text as the test expects visibleText() to join it: '|' where a block breaks the text
    // and nothing between inline pieces, so "<p>one</p><p>t<b>w</b>o</p>" gives "one|two".
    std::string text;
    // Each named meta that has content, written as name=content with the name in its original
    // case; a meta without content is left out.
    std::vector<std::string> metas = {};
    // Every charset the page declares, through <meta charset> or http-equiv content, in document
    // order, whether or not it decided the encoding; one inside a comment is not listed.
    std::vector<std::string> declarations = {};
    // The decoder name the scan ended with; UTF-8 when nothing usable chose another.
    std::string encoding = "UTF-8";
    // Head links written as "base URL" or "link URL rel"; a <base> without href is not reported.
    std::vector<std::string> heads = {};
};

// Prints only the case's name, so a failure does not dump pages that can run to tens of kilobytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

// The same pages serve three tests: what the scanner reports, and that the report stays the same
// however the input is cut up.
class Scan : public testing::TestWithParam<PageCase> {};

TEST_P(Scan, TellsLinksMetasAndVisibleText) {
    const PageCase& c = GetParam();
    // Starts empty; the scan writes the decoder name it used into it.
    std::string encoding;
    // Only this test asks for the encoding, through the last argument; the whole body goes in as
    // one piece.
    const ScanTranscript got = scanPieces({c.body}, c.contentType, {}, &encoding);
    // Links come in document order; an <a> with an empty href still counts, while <a name=top>
    // with no href gives nothing.
    EXPECT_EQ(got.links, c.links);
    // Text in script, style, iframe and template is never visible; title, textarea and xmp content
    // is, with references decoded in textarea and left as written in xmp.
    EXPECT_EQ(got.visibleText(), c.text);
    EXPECT_EQ(got.metas, c.metas);
    EXPECT_EQ(got.declarations, c.declarations);
    // The first known encoding in this order wins: byte order mark, then the Content-Type label,
    // then the first usable declaration within 64 KB; with none of these, UTF-8.
    EXPECT_EQ(encoding, c.encoding);
    // Head links are checked apart from body links; <base> and <link> never appear in links.
    EXPECT_EQ(got.heads, c.heads);
}

// Where the input pieces end must not matter: a tag, reference, comment or multi-byte character
// cut in two has to give the same transcript as the whole page.
TEST_P(Scan, GivesTheSameSplitAtEveryByte) {
    const PageCase& c = GetParam();
    const std::string_view body = GetParam().body;
    const ScanTranscript whole = scanPieces({body}, c.contentType);
    // Every byte of a short page; a long one (scanned whole for each split) every few bytes.
    const std::size_t step = body.size() > 4096 ? 61 : 1;
    // at runs from 0 to the full size, so an empty first piece and an empty last piece are both
    // tested.
    for (std::size_t at = 0; at <= body.size(); at += step) {
        // ASSERT stops at the first split that differs, so one bug does not print a failure for
        // every byte.
        ASSERT_EQ(scanPieces({body.substr(0, at), body.substr(at)}, c.contentType), whole) << "split at " << at;
    }
    // Then one piece per byte, even for the long pages, so each multi-byte character, reference
    // and tag is split at every byte in a single scan.
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < body.size(); ++at) {
        bytes.push_back(body.substr(at, 1));
    }
    EXPECT_EQ(scanPieces(bytes, c.contentType), whole) << "byte by byte";
}

// Small blocks put the parser's chunk ends all over the page: the result must not change.
TEST_P(Scan, GivesTheSameInSmallBlocks) {
    const PageCase& c = GetParam();
    const ScanTranscript whole = scanPieces({c.body}, c.contentType);
    // Three block sizes well below the long pages, so every case longer than 64 bytes is parsed
    // across block ends.
    for (const std::size_t block : {64, 97, 128}) {
        // Only the block size changes; every other limit keeps its default.
        ScanLimits limits;
        limits.blockBytes = block;
        // The transcript must match the one made with the default limits.
        EXPECT_EQ(scanPieces({c.body}, c.contentType, limits), whole) << "blocks of " << block;
    }
}

// Joins text with itself the given number of times, to build a page long enough to cross many
// blocks.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// GBK bytes of "成功" and of "链接"; Big5 bytes of "成功" (its second byte 0x5C is a backslash in ASCII).
const std::string kGbkSuccess = "\xB3\xC9\xB9\xA6";
const std::string kGbkLink = "\xC1\xB4\xBD\xD3";
// Used with a Big5 Content-Type, so its 0x5C byte must be decoded as part of the character.
const std::string kBig5Success = "\xA6\xA8\xA5\x5C";

// Each case is one page and what it should yield. Links come only from <a>, <area> and SVG <a>,
// never from comments, script, style, title, textarea, xmp, plaintext, iframe, noembed, noframes
// or template content, nor after a frameset takes the page. The cases cover broken nesting, pages
// cut off inside a tag, content after </html>, framesets, SVG and MathML, character references,
// and the encoding chosen by byte order mark, Content-Type or declaration, including reading the
// page again for a declaration found after the first kilobyte.
INSTANTIATE_TEST_SUITE_P(
    Pages, Scan,
    testing::Values(
        PageCase{"LinksWithAndWithoutRel",
                 "<p><a href=\"http://a.test/\" rel=\"nofollow\">A</a> <area href=\"/map\" alt=m>"
                 "<a name=top>anchor</a><a href>empty</a></p>",
                 "",
                 {"http://a.test/ nofollow", "/map ", " "},
                 "A|anchorempty"},
        PageCase{"UpperCaseTagsAndUnquotedAttributes",
                 "<HTML><BODY><A HREF=http://a.test/x REL=UGC>Go</A><AREA HREF='//b.test/'></BODY></HTML>",
                 "",
                 {"http://a.test/x UGC", "//b.test/ "},
                 "Go"},
        PageCase{"CharacterReferencesDecoded",
                 "<a href=\"http://example&#46;com/?a=1&amp;b=2\" rel=\"&#110;ofollow\">x &amp; y&#x2E;com &lt;</a>",
                 "",
                 {"http://example.com/?a=1&b=2 nofollow"},
                 "x & y.com <"},
        PageCase{"LinkInCommentIsNoLink",
                 "<p>before<!-- <a href=\"http://a.test/\">hidden</a> -->after</p><!-- unclosed <a href=x>",
                 "",
                 {},
                 "beforeafter"},
        PageCase{"EmptyCommentsEndAtOnce",
                 "<!-->a<a href=\"http://a.test/1\">b</a><!--->c<!--[if !IE]><!-->d<!--<![endif]-->"
                 "<!-- x <!--> y -->e",
                 "",
                 {"http://a.test/1 "},
                 "abcd y -->e"},
        PageCase{"ScriptAndStyleAreNotText",
                 "<script>document.write('<a href=\"http://a.test/\">x</a>'); if (a < b) {}</script>"
                 "<style>a::after { content: \"b.test\" }</style><p>shown</p>"
                 "<script type=text/template><a href=\"http://c.test/\">t</a></script>",
                 "",
                 {},
                 "shown"},
        PageCase{"EndTagThatNeverComes",
                 "<div><a href=\"http://a.test/1\">one <p>two</div><a href=\"http://a.test/2\">three",
                 "",
                 {"http://a.test/1 ", "http://a.test/2 "},
                 "one|two|three"},
        PageCase{"BrokenNesting",
                 "<table><b><a href=\"http://a.test/1\"><i>x</b></i></a><tr><td><a href=http://a.test/2>y</td>"
                 "</table></span></a><a href=http://a.test/3>z",
                 "",
                 {"http://a.test/1 ", "http://a.test/2 ", "http://a.test/3 "},
                 "x|y|z"},
        PageCase{"TextareaAndTitleHoldTextWithReferences",
                 "<title>Go <a href=\"http://a.test/\">&period;</title><textarea><a href=\"http://b.test/\">b"
                 "&amp;c</a></TEXTAREA\n><a href=\"http://c.test/\">c</a>",
                 "",
                 {"http://c.test/ "},
                 "Go <a href=\"http://a.test/\">.|<a href=\"http://b.test/\">b&c</a>|c"},
        PageCase{
            "XmpAndPlaintextHoldTextAsWritten",
            "<xmp><a href=\"http://a.test/\">&amp;</a></xmpx></xmp><plaintext><a href=\"http://b.test/\"></plaintext>",
            "",
            {},
            "<a href=\"http://a.test/\">&amp;</a></xmpx>|<a href=\"http://b.test/\"></plaintext>"},
        PageCase{
            "InertElementsHoldNothing",
            "<iframe><a href=\"http://a.test/\">a</a></iframe><noembed>b.test</noembed><noframes><a "
            "href=\"http://c.test/\">c</a></noframes><template><a href=\"http://d.test/\">d</a><template></template>"
            "<script>'</template>'</script><meta name=robots content=noindex></template><p>shown</p>",
            "",
            {},
            "shown"},
        PageCase{
            "EveryNamedReferenceDecoded",
            "<a href=\"http&colon;&sol;&sol;example&period;com&sol;\">&NotNestedGreaterGreater; &fjlig;</a>"
            "<a href=\"?a&copy=1&amp=2&not;&notx\">&notit; &amp &ampx &copy2 &nosuch; &#x80;&#0;&#99999999999;</a>",
            "",
            {"http://example.com/ ", "?a&copy=1&amp=2\xC2\xAC&notx "},
            "\xE2\xAA\xA2\xCC\xB8 fj\xC2\xACit; & &x \xC2\xA9"
            "2 &nosuch; \xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD"},
        PageCase{
            "CommentEndsAtDashDashBang", "<!-- a -!> <a href=\"http://a.test/\"> --!>c<!-- -- > d -->e", "", {}, "ce"},
        PageCase{"BaseAndHeadLinksTold",
                 "<head><base href=\"http://a.test/dir/\"><link rel=canonical href=\"/page\"><link href=x.css>"
                 "<base target=_top></head>",
                 "",
                 {},
                 "",
                 {},
                 {},
                 "UTF-8",
                 {"base http://a.test/dir/", "link /page canonical", "link x.css "}},
        PageCase{"PageEndsInsideATag", "<p>text</p><a href=\"http://a.test/", "", {}, "text"},
        PageCase{"PageEndsInsideAQuotedValue", "<p>text</p><a href=\"http://a.test/>more", "", {}, "text"},
        PageCase{"PageEndsAfterALessThan", "<p>a < b <", "", {}, "a < b"},
        PageCase{"ContentAfterTheEnd",
                 "<html><body><p>x</p></body></html>\n<script>var s = 1;</script><a href=\"http://a.test/\">after</a>"
                 "<!-- c --></html></body>more",
                 "",
                 {"http://a.test/ "},
                 "x|aftermore"},
        PageCase{"EndTagsOfTheDocumentWrittenOddly",
                 "<p>x</p></HTML ><p>y</p></body\n<a href=\"http://a.test/1\">z</a><a href=\"http://a.test/2\">w</a>"
                 "</html<a href=\"http://a.test/3\">v</a></htmlx>u",
                 "",
                 {"http://a.test/2 "},
                 "x|y|zwvu"},
        PageCase{"PageStartsWithEndTags",
                 "</div></td>\n<p>x</p><a href=\"http://a.test/\">y</a>",
                 "",
                 {"http://a.test/ "},
                 "x|y"},
        PageCase{"SelfClosedHtmlAndBody",
                 "<html/><body/></p>x<a href=\"http://a.test/\">y</a></div>z",
                 "",
                 {"http://a.test/ "},
                 "xyz"},
        PageCase{"SecondHtmlDocument",
                 "<html><body>one</body></html><html><head><title>t</title></head><body>"
                 "<a href=\"http://a.test/\">two</a></body></html>",
                 "",
                 {"http://a.test/ "},
                 "one|t|two"},
        PageCase{"QuotedGreaterThanInAttribute",
                 "<a title=\"a > b\" href=\"http://a.test/\">in</a><img alt='<a href=http://b.test/>'>out",
                 "",
                 {"http://a.test/ "},
                 "in|out"},
        PageCase{"TextBreaksAtBlocksNotWithinLines",
                 "<p>one</p><p>t<b>w</b>o</p><div>three<br>four</div><span>fi</span><i>ve</i><td>six",
                 "",
                 {},
                 "one|two|three|four|five|six"},
        PageCase{"MetasAndDeclarations",
                 "<head><meta name=\"ROBOTS\" content=\"noindex\"><META NAME=googlebot CONTENT=nofollow>"
                 "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html; "
                 "charset=gb2312\"><meta name=description></head>",
                 "",
                 {},
                 "",
                 {"ROBOTS=noindex", "googlebot=nofollow"},
                 {"utf-8", "gb2312"}},
        PageCase{"GbkByContentType",
                 "<p>" + kGbkSuccess + "</p><a href=\"http://a.test/\">" + kGbkLink + "</a>",
                 "text/html; charset=GBK",
                 {"http://a.test/ "},
                 "成功|链接",
                 {},
                 {},
                 "GB18030"},
        PageCase{"GbkByMetaCharset",
                 "<html><head><meta charset=gb2312></head><body>" + kGbkSuccess + "</body></html>",
                 "text/html",
                 {},
                 "成功",
                 {},
                 {"gb2312"},
                 "GB18030"},
        PageCase{"GbkByHttpEquiv",
                 "<meta http-equiv=content-type content='text/html;charset=gbk'><p>" + kGbkSuccess,
                 "",
                 {},
                 "成功",
                 {},
                 {"gbk"},
                 "GB18030"},
        PageCase{"DeclarationInCommentIgnored",
                 "<!-- <meta charset=gbk> --><p>\xE6\x88\x90</p>",
                 "",
                 {},
                 "成",
                 {},
                 {},
                 "UTF-8"},
        // Past the first kilobyte the parser's first declaration reads the page again, up to 64 KB.
        PageCase{"DeclarationPastFirstKilobyteReadsThePageAgain",
                 "<!--" + std::string(1100, 'x') + "--><meta charset=gbk><a href=\"http://a.test/" + kGbkLink + "\">" +
                     kGbkSuccess + "</a>",
                 "",
                 {"http://a.test/链接 "},
                 "成功",
                 {},
                 {"gbk"},
                 "GB18030"},
        PageCase{"HttpEquivPastFirstKilobyteReadsThePageAgain",
                 "<title>" + std::string(1100, 't') +
                     "</title><meta http-equiv=Content-Type content=\"text/html; charset=gbk\"><p>" + kGbkSuccess,
                 "",
                 {},
                 std::string(1100, 't') + "|成功",
                 {},
                 {"gbk"},
                 "GB18030"},
        PageCase{"DeclarationPast64KilobytesIgnored",
                 "<!--" + std::string(70000, 'x') + "--><meta charset=gbk><p>" + kGbkSuccess,
                 "",
                 {},
                 "\xEF\xBF\xBD\xC9\xB9\xEF\xBF\xBD",  // B3, then C9 B9 reads as U+0279, then A6
                 {},
                 {"gbk"},
                 "UTF-8"},
        PageCase{"FirstDeclarationDecides",
                 "<meta charset=utf-8><!--" + std::string(1100, 'x') +
                     "--><meta charset=gbk><p>\xE6\x88\x90"
                     "<meta charset=big5>",
                 "",
                 {},
                 "成",
                 {},
                 {"utf-8", "gbk", "big5"},
                 "UTF-8"},
        PageCase{"UnknownDeclarationLeavesItOpen",
                 "<p>" + std::string(1100, 'p') + "<meta charset=x-no-such><meta charset=gb2312>" + kGbkSuccess,
                 "",
                 {},
                 std::string(1100, 'p') + "|成功",
                 {},
                 {"x-no-such", "gb2312"},
                 "GB18030"},
        PageCase{"HeaderCharsetIsNotChangedByTheParser",
                 "<!--" + std::string(1100, 'x') + "--><meta charset=utf-8><p>" + kGbkSuccess,
                 "text/html; charset=gbk",
                 {},
                 "成功",
                 {},
                 {"utf-8"},
                 "GB18030"},
        PageCase{"Big5ByContentType",
                 "<p>" + kBig5Success + "</p>",
                 "text/html; charset=\"big5\"",
                 {},
                 "成功",
                 {},
                 {},
                 "BIG5-HKSCS"},
        PageCase{"ByteOrderMarkOverHeaderAndMeta",
                 "\xEF\xBB\xBF<meta charset=gbk><p>\xE6\x88\x90</p>",
                 "text/html; charset=gbk",
                 {},
                 "成",
                 {},
                 {"gbk"},
                 "UTF-8"},
        PageCase{"UnknownLabelCountsAsNone",
                 "<p>\xE6\x88\x90</p>",
                 "text/html; charset=x-no-such",
                 {},
                 "成",
                 {},
                 {},
                 "UTF-8"},
        PageCase{"InvalidUtf8Replaced",
                 "<p>a\xFF"
                 "b\xE6\x88</p><a href=\"http://a\xC0.test/\">",
                 "",
                 {"http://a\xEF\xBF\xBD.test/ "},
                 "a\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD"},
        PageCase{"NulAndControlCharacters",
                 std::string("<p>a\0b\x01"
                             "c</p>",
                             12),
                 "",
                 {},
                 "a\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD"
                 "c"},
        // Script text is never markup: after "<!--" a "<script>" opens a run that "</script>" only closes.
        PageCase{"EscapedAndDoubleEscapedScripts",
                 "<script><!--<script></script><a href=\"http://a.test/1\">x</a>--></script>"
                 "<script><!-- <a href=\"http://a.test/2\"> </SCRIPT ><a href=\"http://a.test/3\">three</a>"
                 "<script><!--<script>--></script><a href=\"http://a.test/4\">four</a>"
                 "<script><!--<scripts></script><a href=\"http://a.test/5\">five</a>"
                 "<script><!--<script><!--</script>--></script>--><a href=\"http://a.test/6\">x</a></script>six"
                 "<script><!-->--></script><a href=\"http://a.test/7\">seven</a>",
                 "",
                 {"http://a.test/3 ", "http://a.test/4 ", "http://a.test/5 ", "http://a.test/6 ", "http://a.test/7 "},
                 "three|four|five|-->xsix|seven"},
        PageCase{"ScriptThatNeverEnds",
                 "<p>a</p><script><!--<script></script><a href=\"http://a.test/\">x</a>",
                 "",
                 {},
                 "a"},
        // A '/' before an attribute's name and a form feed part attributes; within an unquoted value '/' is
        // the value's.
        PageCase{"SlashAndFormFeedBetweenAttributes",
                 "<a href=\"http://a.test/\"/rel=\"nofollow\">a</a><meta/name=\"robots\"/content=\"noindex\">"
                 "<a/href=http://b.test/>b</a><a\fhref=\"http://c.test/\"\frel=ugc>c</a>"
                 "<a href=http://d.test/x/ rel=/>d</a><a href='http://e.test/'rel=sponsored/>e</a>"
                 "<a href=http://f.test/\frel=nofollow>f</a>",
                 "",
                 {"http://a.test/ nofollow", "http://b.test/ ", "http://c.test/ ugc", "http://d.test/x/ /",
                  "http://e.test/ sponsored/", "http://f.test/ nofollow"},
                 "a|bcdef",
                 {"robots=noindex"}},
        // A frameset takes the page before any content of the body, and from a body that holds nothing keeping
        // it; after it only frames count.
        PageCase{"FramesetAfterTheHead",
                 "<html><head><title>t</title><meta name=robots content=noindex></head><frameset><frame src=a>"
                 "<a href=\"http://a.test/\">a</a></frameset><noframes><a href=http://b.test/>b</a></noframes>"
                 "<a href=http://c.test/>c</a></html><a href=http://d.test/>d</a>",
                 "",
                 {},
                 "t",
                 {"robots=noindex"}},
        PageCase{"FramesetDropsAnEmptyBody",
                 "<div><span> </span><a href=\"http://a.test/\"><b></b></a>\n&#32;<meta name=robots content=noindex>"
                 "</div><frameset><frame src=a></frameset>",
                 "",
                 {},
                 ""},
        PageCase{"FramesetIgnoredAfterContent",
                 "<a href=\"http://a.test/1\">x</a><frameset><a href=\"http://a.test/2\">y</a></frameset>"
                 "<body><a href=http://b.test/></a><frameset><a href=http://c.test/>c</a>"
                 "<img src=i><frameset><a href=http://d.test/>d</a>",
                 "",
                 {"http://a.test/1 ", "http://a.test/2 ", "http://b.test/ ", "http://c.test/ ", "http://d.test/ "},
                 "x|y|c|d"},
        PageCase{"FramesetAfterAnImageIgnored",
                 "<div><img src=x><a href=\"http://a.test/\"></a><frameset><a href=\"http://b.test/\">b</a>",
                 "",
                 {"http://a.test/ ", "http://b.test/ "},
                 "b"},
        // SVG's <a> links by href, else xlink:href; an HTML <a> by href alone. Tags HTML5 lets out of SVG close
        // it; <title> and <foreignObject> hold HTML; its <script> and CDATA sections are no HTML script.
        PageCase{"SvgLinks",
                 "<svg><a href=\"http://a.test/\">1</a><a xlink:href=\"http://b.test/\">2</a>"
                 "<a xlink:href=\"http://c.test/\" href=\"http://d.test/\">3</a></svg>"
                 "<a xlink:href=\"http://e.test/\">4</a><svg><p><a xlink:href=\"http://f.test/\">5</a></svg>"
                 "<svg><foreignObject><a xlink:href=http://g.test/>6</a></foreignObject><a xlink:href=http://h.test/>"
                 "7</a></svg><math><a href=http://i.test/>8</a><mi><a href=http://j.test/>9</a></mi></math>",
                 "",
                 {"http://a.test/ ", "http://b.test/ ", "http://d.test/ ", "http://h.test/ ", "http://j.test/ "},
                 "1|2|3|4|5|6|7|8|9"},
        PageCase{"SvgContent",
                 "<svg><title><a href=\"http://a.test/\">t</a></title><script><a xlink:href=\"http://b.test/\">s</a>"
                 "</script><![CDATA[<a href=\"http://c.test/\">]]><style>x</style><svg/></svg>"
                 "<![CDATA[<a href=\"http://d.test/\">]]>",
                 "",
                 {"http://a.test/ ", "http://b.test/ "},
                 "t|s|<a href=\"http://c.test/\">|x|]]>"},
        PageCase{"LongPageAcrossBlocks",
                 repeated("<div class=row><a href=\"http://a.test/x?a=1&amp;b=2\" rel=nofollow>x</a></div>", 400) +
                     "<a href=\"http://b.test/\">end</a>",
                 "",
                 [] {
                     // 400 copies of the row's link with its &amp; decoded, then the final link,
                     // which has no rel.
                     std::vector<std::string> links(400, "http://a.test/x?a=1&b=2 nofollow");
                     links.push_back("http://b.test/ ");
                     return links;
                 }(),
                 [] {
                     // Each row's <div> ends a block, so the text is "x|" repeated 400 times, then
                     // "end".
                     std::string text;
                     for (int i = 0; i < 400; ++i) {
                         text += "x|";
                     }
                     return text + "end";
                 }()}),
    [](const testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

// A plain-text scanner treats markup as text: it reports no link, and the tags come back exactly
// as written.
TEST(PlainText, EveryCharacterIsText) {
    ScanTranscript transcript;
    // The charset comes from the text/plain Content-Type, so the GBK bytes decode as they do in
    // the HTML cases.
    HtmlScanner scanner(transcript, "text/plain; charset=gbk", HtmlScanner::Kind::PlainText);
    // The first GBK character is cut after its lead byte; the scanner must keep that byte until
    // the next feed completes the character.
    scanner.feed("<a href=\"http://a.test/\">" + kGbkSuccess.substr(0, 1));
    scanner.feed(kGbkSuccess.substr(1) + "</a>");
    // finish closes the input after the last feed, and only then is the transcript read.
    scanner.finish();
    EXPECT_TRUE(transcript.links.empty());
    // The two halves join into "成功", and the markup around them stays literal.
    EXPECT_EQ(transcript.visibleText(), "<a href=\"http://a.test/\">成功</a>");
}

}  // namespace
}  // namespace mervosk::html
