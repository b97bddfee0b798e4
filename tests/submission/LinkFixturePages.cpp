// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/submission/LinkFixturePages.h"

#include <stdexcept>
#include <utility>

#include "tests/support/zlib/Compressed.h"

namespace mervosk::submission {
namespace {

using testsupport::compressed;
using testsupport::Script;
using testsupport::Wrapper;

// Builds a whole 200 response: header lines are pasted in as given, so each must end in CRLF, and
// Content-Length is the body's byte count; a body of "ok" gives "Content-Length: 2".
std::string htmlReply(const std::string& body, const std::string& headers = "Content-Type: text/html\r\n") {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Wraps body in a minimal document titled "t", so the checked content sits in body.
std::string page(const std::string& body) {
    return "<!DOCTYPE html><html><head><title>t</title></head><body>" + body + "</body></html>";
}

// "友情链接 example.com" in GBK, with a link to it.
const std::string kGbkBody =
    "<html><head><meta charset=\"gbk\"></head><body>\xd3\xd1\xc7\xe9\xc1\xb4\xbd\xd3 "
    "<a href=\"http://www.example.com/\">\xd5\xbe\xb5\xe3</a></body></html>";

// The smallest linking page, reused where only the headers differ.
const std::string kLinkPage = page("<a href=\"http://example.com/\">x</a>");

// A GBK page that names its encoding past the first kilobyte: its page is read again from the start.
const std::string kLateGbkBody =
    "<html><head><title>t</title><style>" + std::string(2000, ' ') +
    "</style><meta charset=\"gbk\"></head><body>\xd3\xd1\xc7\xe9\xc1\xb4\xbd\xd3 "
    "<a href=\"http://www.example.com/\xc1\xb4\xbd\xd3\">\xd5\xbe\xb5\xe3</a></body></html>";

// Opens `depth` div elements and never closes them before the link; /deep-nesting passes 1000000,
// so 5000000 bytes of "<div>" come before the link.
std::string deeplyNested(int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i) {
        body += "<div>";
    }
    return body + "<a href=\"http://example.com/\">x</a>";
}

}  // namespace

// Each page's expected row is paired with the script that serves it and registered on the server
// under its path; m_pages keeps the list's order, which templates() gives as run order.
LinkFixture::LinkFixture(testsupport::ScriptedServer& server) : m_server(server) {
    struct Served {
        LinkFixturePage page;
        Script script;
    };
    // A 成功 page answered by one scripted reply; canonical, robots and url keep their defaults.
    const auto ok = [](const char* target, const char* verdict, bool noindex, std::string reply) {
        return Served{{target, "成功", verdict, noindex}, Script::reply(std::move(reply))};
    };
    // Most entries use ok(); the rest spell out their row because they need a canonical address or
    // a script of several sends. In /chunked the href is split across chunks: 0x10 = 16 bytes end
    // at "<a h", then 0x1f = 31 bytes start at "ref=". /mid-tag has no length and closes inside a
    // second link, so only the first, whole link can count. /redirected answers with a 302 to
    // /landing, registered below. /missing sends a 41-byte body with a link, yet its row expects
    // 失败 with an empty verdict.
    std::vector<Served> served = {
        ok("/link", "有链接", false, htmlReply(page("<p>see <a href=\"http://example.com/\">us</a></p>"))),
        ok("/nofollow", "nofollow", false,
           htmlReply(page("<a rel=\"nofollow\" href=\"https://www.example.com/a\">x</a>"))),
        ok("/ugc-sponsored", "nofollow", false,
           htmlReply(page("<a rel=\"ugc\" href=\"//example.com/\">x</a><a rel=\"Sponsored\" "
                          "href=\"http://example.com/\">y</a>"))),
        ok("/meta-nofollow", "nofollow", true,
           htmlReply("<html><head><meta name=\"robots\" content=\"noindex, nofollow\"></head><body>"
                     "<a href=\"http://example.com/\">x</a></body></html>")),
        ok("/header-noindex", "有链接", true,
           htmlReply(page("<a href=\"http://example.com/\">x</a>"),
                     "Content-Type: text/html\r\nX-Robots-Tag: noindex\r\n")),
        ok("/text-only", "仅文字", false, htmlReply(page("<p>Visit example.com today</p>"))),
        ok("/none", "无", false, htmlReply(page("<p>nothing here</p><a href=\"/example.com\">own</a>"))),
        ok("/look-alikes", "无", false,
           htmlReply(page("<a href=\"http://example.com@other.test/\">a</a>"
                          "<a href=\"http://example.com.other.test/\">b</a>"
                          "<a href=\"http://notexample.com/\">c</a><p>www.notexample.com</p>"))),
        ok("/entities", "有链接", false, htmlReply(page("<a href=\"http://example&#46;com/\">x</a>"))),
        ok("/upper-unquoted", "有链接", false, htmlReply(page("<A HREF=http://EXAMPLE.COM/>x</A>"))),
        ok("/comment-script", "无", false,
           htmlReply(page("<!-- <a href=\"http://example.com/\">x</a> --><script>var a = '<a "
                          "href=\"http://example.com/\">';</script><style>a[href*=example]{}</style>"))),
        ok("/gbk", "有链接", false, htmlReply(kGbkBody, "Content-Type: text/html; charset=gbk\r\n")),
        {{"/chunked", "成功", "有链接", false},
         Script()
             .send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n")
             .send("10\r\n<html><body><a h\r\n")
             .send("1f\r\nref=\"http://example.com/\">x</a>\r\n")
             .send("0\r\n\r\n")},
        {{"/mid-tag", "成功", "有链接", false},
         Script()
             .send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                   "<p><a href=\"http://example.com/\">x</a><p><a href=\"http://exa")
             .close()},
        // Plain text and inert content as HTML5 reads them.
        ok("/textarea", "仅文字", false,
           htmlReply(page("<textarea>&lt;a href=\"http://example.com/\"&gt; or <a href=\"http://example.com/\">x</a>"
                          "</textarea>"))),
        ok("/title-xmp", "仅文字", false,
           htmlReply("<html><head><title><a href=\"http://example.com/\">t</a></title></head><body><xmp><a "
                     "href=http://example.com/>x</a></xmp></body></html>")),
        ok("/plaintext", "仅文字", false,
           htmlReply(page("<plaintext></plaintext><a href=\"http://example.com/\">x</a>"))),
        ok("/inert", "无", false,
           htmlReply(page("<iframe><a href=\"http://example.com/\">a</a></iframe><noembed><a "
                          "href=\"http://example.com/\">b</a></noembed><noframes>example.com</noframes><template><a "
                          "href=\"http://example.com/\">c</a></template>"))),
        // Corners of HTML5 a page can be made with.
        ok("/double-escaped-script", "无", false,
           htmlReply(page("<script><!--<script></script><a href=\"http://example.com/\">x</a>--></script>"))),
        ok("/slash-before-rel", "nofollow", false,
           htmlReply(page("<a href=\"http://example.com/\"/rel=\"nofollow\">x</a>"))),
        ok("/slash-before-meta-names", "有链接", true,
           htmlReply(page("<meta/name=\"robots\"/content=\"noindex\"><a href=\"http://example.com/\">x</a>"))),
        ok("/slash-before-href", "有链接", false, htmlReply(page("<a/href=\"http://example.com/\">x</a>"))),
        ok("/form-feed-before-rel", "nofollow", false,
           htmlReply(page("<a\fhref=\"http://example.com/\"\frel=nofollow>x</a>"))),
        ok("/frameset", "无", false,
           htmlReply("<html><head><title>t</title></head><frameset><frame src=\"/a\"><a "
                     "href=\"http://example.com/\">x</a></frameset></html>")),
        ok("/frameset-drops-body", "无", false,
           htmlReply("<a href=\"http://example.com/\"></a><frameset><frame src=\"/a\"></frameset>")),
        ok("/late-gbk-meta", "有链接", false, htmlReply(kLateGbkBody)),
        ok("/svg-xlink", "有链接", false,
           htmlReply(page("<svg><a xlink:href=\"http://example.com/\"><text>x</text></a></svg>"))),
        ok("/deep-nesting", "有链接", false, htmlReply(page(deeplyNested(1000000)))),
        // Addresses as browsers resolve them.
        ok("/base", "有链接", false,
           htmlReply("<html><head><base href=\"http://www.example.com/dir/\"></head><body><a href=\"../page\">x</a>"
                     "</body></html>")),
        ok("/other-scheme-no-slashes", "有链接", false, htmlReply(page("<a href=\"https:example.com/\">x</a>"))),
        ok("/own-scheme-no-slashes", "无", false, htmlReply(page("<a href=\"http:example.com/\">x</a>"))),
        ok("/named-references", "有链接", false,
           htmlReply(page("<a href=\"http&colon;&sol;&sol;example&period;com&sol;\">x</a>"))),
        // Constructs of the size real pages have, before the link.
        ok("/long-paragraph", "有链接", false,
           htmlReply(page("<p>" + std::string(6 * 1024 * 1024, 'w') + "</p><a href=\"http://example.com/\">x</a>"))),
        ok("/long-script", "有链接", false,
           htmlReply(page("<script>var a = '" + std::string(3 * 1024 * 1024, 's') +
                          "';</script><a href=\"http://example.com/\">x</a>"))),
        ok("/long-attribute", "有链接", false,
           htmlReply(page("<img src=\"data:image/png;base64," + std::string(3 * 1024 * 1024, 'A') +
                          "\"><a href=\"http://example.com/\">x</a>"))),
        ok("/unknown-charset", "有链接", false,
           htmlReply(kLinkPage, "Content-Type: text/html; charset=iso-8859-99999999999\r\n")),
        // Robots directives for other crawlers count for nothing.
        ok("/header-otherbot", "有链接", false,
           htmlReply(kLinkPage, "Content-Type: text/html\r\nX-Robots-Tag: otherbot: noindex, nofollow\r\n")),
        ok("/header-googlebot", "nofollow", true,
           htmlReply(kLinkPage, "Content-Type: text/html\r\nX-Robots-Tag: googlebot: noindex, nofollow\r\n")),
        ok("/meta-otherbot", "有链接", false,
           htmlReply(
               page("<meta name=\"otherbot\" content=\"noindex, nofollow\"><a href=\"http://example.com/\">x</a>"))),
        // Compressed bodies sent though none was asked for.
        ok("/gzip", "有链接", false,
           htmlReply(compressed(kLinkPage, Wrapper::Gzip), "Content-Type: text/html\r\nContent-Encoding: gzip\r\n")),
        ok("/deflate", "有链接", false,
           htmlReply(compressed(kLinkPage, Wrapper::Zlib), "Content-Type: text/html\r\nContent-Encoding: deflate\r\n")),
        ok("/raw-deflate", "有链接", false,
           htmlReply(compressed(kLinkPage, Wrapper::Raw), "Content-Type: text/html\r\nContent-Encoding: Deflate\r\n")),
        // The canonical address, when it is another page's.
        {{"/canonical-other", "成功", "有链接", false, "https://www.example.com/canonical"},
         Script::reply(htmlReply("<html><head><link rel=\"canonical\" href=\"https://www.example.com/canonical#top\">"
                                 "</head><body><a href=\"http://example.com/\">x</a></body></html>"))},
        {{"/canonical-self", "成功", "有链接", false},
         Script::reply(htmlReply("<html><head><link rel=\"Canonical\" href=\"/canonical-self/#a\"></head>"
                                 "<body><a href=\"http://example.com/\">x</a></body></html>"))},
        {{"/canonical-header", "成功", "有链接", false, "http://example.org/a"},
         Script::reply(
             htmlReply(kLinkPage, "Content-Type: text/html\r\nLink: <http://example.org/a>; rel=\"canonical\"\r\n"))},
        {{"/canonical-base", "成功", "有链接", false, "http://example.org/dir/page"},
         Script::reply(htmlReply("<html><head><base href=\"http://example.org/dir/\"><link rel=canonical href=page>"
                                 "</head><body><a href=\"http://example.com/\">x</a></body></html>"))},
        {{"/redirected", "成功", "有链接", false},
         Script::reply("HTTP/1.1 302 Found\r\nLocation: /landing\r\nContent-Length: 0\r\n\r\n")},
        {{"/missing", "失败", "", false},
         Script::reply(
             "HTTP/1.1 404 Not Found\r\nContent-Length: 41\r\n\r\n<a href=\"http://example.com/\">x</a> 404!!")},
    };
    // The page the redirection leads to has no row of its own.
    m_server.setReplyFor("/landing", Script::reply(htmlReply(page("<a href=\"http://example.com/\">x</a>"))));
    // Each script is moved into the server and each page into m_pages, leaving `served` with
    // moved-from entries that are not used again.
    for (Served& one : served) {
        m_server.setReplyFor(one.page.target, std::move(one.script));
        m_pages.push_back(std::move(one.page));
    }
    // Called last so the robots pages follow every page above in templates().
    addRobotsOrigins();
}

// Adds four pages that link like any other and differ in their robots flag: one on the fixture's
// server and three on origins of their own whose robots.txt answers are a 404, a 503 and a closed
// connection.
void LinkFixture::addRobotsOrigins() {
    const std::string linking = htmlReply(page("<a href=\"http://example.com/\">x</a>"));
    // The * group disallows /robots-blocked and the otherbot group disallows /, yet every other
    // page on this server expects robots false, so the otherbot group must not decide.
    m_server.setReplyFor("/robots.txt",
                         Script::reply(htmlReply("User-agent: *\nDisallow: /robots-blocked\n\nUser-agent: otherbot\n"
                                                 "Disallow: /\n",
                                                 "Content-Type: text/plain\r\n")));
    // The disallowed page is still answered, so its row is 成功 with 有链接 and only the robots flag
    // records the disallowing.
    m_server.setReplyFor("/robots-blocked", Script::reply(linking));
    // Empty canonical and url, so templates() gives the page the fixture server's address.
    m_pages.push_back({"/robots-blocked", "成功", "有链接", false, {}, true});
    // 4xx: no robots.txt, everything allowed; 5xx and a server that hangs up: nothing allowed.
    const struct {
        const char* target;
        // A whole response for robots.txt, or empty for an origin that hangs up.
        std::string robots;
        bool disallowed;
    } origins[] = {
        {"/robots-missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false},
        {"/robots-server-error", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", true},
        {"/robots-hangs-up", "", true},
    };
    for (const auto& origin : origins) {
        // emplace_back returns the new unique_ptr; m_origins owns the server, so it keeps
        // answering for as long as the fixture lives.
        auto& server = *m_origins.emplace_back(std::make_unique<testsupport::ScriptedServer>());
        // With no robots text the origin closes the connection without replying.
        server.setReplyFor("/robots.txt", origin.robots.empty() ? Script().close() : Script::reply(origin.robots));
        server.setReplyFor(origin.target, Script::reply(linking));
        // The full url is kept because the page is not on m_server; the robots flag follows the
        // origin's answer.
        m_pages.push_back({origin.target, "成功", "有链接", false, {}, origin.disallowed, server.url(origin.target)});
    }
}

// Only m_server's requests are counted, not the origins'. A request counts when its bytes start
// with "GET /robots.txt " including the space, so a target such as "/robots.txt?x" does not match.
std::size_t LinkFixture::robotsReads() const {
    std::size_t reads = 0;
    for (const testsupport::ScriptedServer::Request& request : m_server.requests()) {
        reads += request.bytes.rfind("GET /robots.txt ", 0) == 0 ? 1 : 0;
    }
    return reads;
}

// Pages with an empty url are on the fixture's server and get its address for their path; the
// result follows m_pages order.
std::vector<std::optional<std::string>> LinkFixture::templates() const {
    std::vector<std::optional<std::string>> list;
    for (const LinkFixturePage& one : m_pages) {
        list.push_back(one.url.empty() ? m_server.url(one.target) : one.url);
    }
    return list;
}

// Serves the same pages under two host names of one server: `own` uses localhost, the checked
// domain, and `other` the server's own address, so whether a row is 本站 or 有链接 follows the host the
// redirections end on.
OwnSiteFixture::OwnSiteFixture(testsupport::ScriptedServer& server) {
    // Both names share this port, so only the host part differs between own and other.
    const std::string port = std::to_string(server.port());
    const std::string own = "http://localhost:" + port;
    const std::string other = "http://" + server.address() + ":" + port;
    // Through an HTTP proxy a request names its target in absolute form: each of those gets the same reply.
    const auto replyFor = [&](const std::string& target, const std::string& reply) {
        for (const std::string& origin : {std::string(), own, other}) {
            server.setReplyFor(origin + target, Script::reply(reply));
        }
    };
    const std::string home = htmlReply(page("<a href=\"http://localhost/\">home</a> <a href=\"/about\">about</a>"));
    replyFor("/home", home);
    // Reached through `other`, this 302 ends on own /home, so its expected row is 本站 like /home
    // itself.
    replyFor("/go?url=home", "HTTP/1.1 302 Found\r\nLocation: " + own + "/home\r\nContent-Length: 0\r\n\r\n");
    // Links to localhost on port 8080 from a page served under `other`; its expected row is 有链接.
    replyFor("/elsewhere", htmlReply(page("<a href=\"http://localhost:8080/\">x</a>")));
    replyFor("/away", "HTTP/1.1 302 Found\r\nLocation: " + other + "/elsewhere\r\nContent-Length: 0\r\n\r\n");
    // Expected as 失败 with an empty verdict.
    replyFor("/own-missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    // Every entry carries its full url, which templates() returns in this order.
    m_pages = {
        // A redirector that only sends the visitor home: the home page links to itself, but is no backlink.
        {"/go?url=home", "成功", "本站", false, {}, false, other + "/go?url=home"},
        {"/home", "成功", "本站", false, {}, false, own + "/home"},
        {"/elsewhere", "成功", "有链接", false, {}, false, other + "/elsewhere"},
        // What counts is where the redirections end, not where they start.
        {"/away", "成功", "有链接", false, {}, false, own + "/away"},
        {"/own-missing", "失败", "", false, {}, false, own + "/own-missing"},
    };
}

// Returns each page's url as it is; the constructor sets all of them.
std::vector<std::optional<std::string>> OwnSiteFixture::templates() const {
    std::vector<std::optional<std::string>> list;
    for (const LinkFixturePage& one : m_pages) {
        list.push_back(one.url);
    }
    return list;
}

}  // namespace mervosk::submission
