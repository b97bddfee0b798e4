#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Mervosk developers
"""Checks the links and <meta> names that the page scan's tests expect for HTML5's harder corners against
html5lib, a parser written to the letter of HTML5. Exits 77 (skipped) where html5lib is not installed."""
import sys

try:
    import html5lib
except ImportError:
    print("html5lib is not installed: skipped")
    sys.exit(77)

HTML = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"
GBK_SUCCESS = "成功".encode("gbk")
GBK_LINK = "链接".encode("gbk")

# (name, page, Content-Type charset or None, links as "href rel", metas as "name=content")
CASES = [
    ("EscapedAndDoubleEscapedScripts",
     b'<script><!--<script></script><a href="http://a.test/1">x</a>--></script>'
     b'<script><!-- <a href="http://a.test/2"> </SCRIPT ><a href="http://a.test/3">three</a>'
     b'<script><!--<script>--></script><a href="http://a.test/4">four</a>'
     b'<script><!--<scripts></script><a href="http://a.test/5">five</a>'
     b'<script><!--<script><!--</script>--></script>--><a href="http://a.test/6">x</a></script>six'
     b'<script><!-->--></script><a href="http://a.test/7">seven</a>',
     None, ["http://a.test/3 ", "http://a.test/4 ", "http://a.test/5 ", "http://a.test/6 ", "http://a.test/7 "], []),
    ("ScriptThatNeverEnds", b'<p>a</p><script><!--<script></script><a href="http://a.test/">x</a>', None, [], []),
    ("SlashAndFormFeedBetweenAttributes",
     b'<a href="http://a.test/"/rel="nofollow">a</a><meta/name="robots"/content="noindex">'
     b'<a/href=http://b.test/>b</a><a\fhref="http://c.test/"\frel=ugc>c</a>'
     b"<a href=http://d.test/x/ rel=/>d</a><a href='http://e.test/'rel=sponsored/>e</a>"
     b"<a href=http://f.test/\frel=nofollow>f</a>",
     None, ["http://a.test/ nofollow", "http://b.test/ ", "http://c.test/ ugc", "http://d.test/x/ /",
            "http://e.test/ sponsored/", "http://f.test/ nofollow"], ["robots=noindex"]),
    ("FramesetAfterTheHead",
     b'<html><head><title>t</title><meta name=robots content=noindex></head><frameset><frame src=a>'
     b'<a href="http://a.test/">a</a></frameset><noframes><a href=http://b.test/>b</a></noframes>'
     b'<a href=http://c.test/>c</a></html><a href=http://d.test/>d</a>',
     None, [], ["robots=noindex"]),
    ("FramesetDropsAnEmptyBody",
     b'<div><span> </span><a href="http://a.test/"><b></b></a>\n&#32;<meta name=robots content=noindex>'
     b'</div><frameset><frame src=a></frameset>',
     None, [], []),
    ("FramesetIgnoredAfterContent",
     b'<a href="http://a.test/1">x</a><frameset><a href="http://a.test/2">y</a></frameset>'
     b'<body><a href=http://b.test/></a><frameset><a href=http://c.test/>c</a>'
     b'<img src=i><frameset><a href=http://d.test/>d</a>',
     None, ["http://a.test/1 ", "http://a.test/2 ", "http://b.test/ ", "http://c.test/ ", "http://d.test/ "], []),
    ("FramesetAfterAnImageIgnored",
     b'<div><img src=x><a href="http://a.test/"></a><frameset><a href="http://b.test/">b</a>',
     None, ["http://a.test/ ", "http://b.test/ "], []),
    ("SvgLinks",
     b'<svg><a href="http://a.test/">1</a><a xlink:href="http://b.test/">2</a>'
     b'<a xlink:href="http://c.test/" href="http://d.test/">3</a></svg>'
     b'<a xlink:href="http://e.test/">4</a><svg><p><a xlink:href="http://f.test/">5</a></svg>'
     b'<svg><foreignObject><a xlink:href=http://g.test/>6</a></foreignObject><a xlink:href=http://h.test/>'
     b'7</a></svg><math><a href=http://i.test/>8</a><mi><a href=http://j.test/>9</a></mi></math>',
     None, ["http://a.test/ ", "http://b.test/ ", "http://d.test/ ", "http://h.test/ ", "http://j.test/ "], []),
    ("SvgContent",
     b'<svg><title><a href="http://a.test/">t</a></title><script><a xlink:href="http://b.test/">s</a>'
     b'</script><![CDATA[<a href="http://c.test/">]]><style>x</style><svg/></svg>'
     b'<![CDATA[<a href="http://d.test/">]]>',
     None, ["http://a.test/ ", "http://b.test/ "], []),
    ("AnyDepthOfNesting",
     b"<div>" * 5000 + b'<a href="http://a.test/">x</a><div>y' + b"</div>" * 1000 + b'<a href="http://b.test/">z</a>',
     None, ["http://a.test/ ", "http://b.test/ "], []),
    ("DeclarationPastFirstKilobyteReadsThePageAgain",
     b"<!--" + b"x" * 1100 + b'--><meta charset=gbk><a href="http://a.test/' + GBK_LINK + b'">' + GBK_SUCCESS + b"</a>",
     None, ["http://a.test/链接 "], []),
    ("HttpEquivPastFirstKilobyteReadsThePageAgain",
     b"<title>" + b"t" * 1100 + b'</title><meta http-equiv=Content-Type content="text/html; charset=gbk">'
     b'<a href="http://a.test/' + GBK_LINK + b'">x</a>',
     None, ["http://a.test/链接 "], []),
    ("FirstDeclarationDecides",
     b"<meta charset=utf-8><!--" + b"x" * 1100 + b'--><meta charset=gbk><a href="http://a.test/\xe6\x88\x90">x</a>',
     None, ["http://a.test/成 "], []),
    ("HeaderCharsetIsNotChangedByTheParser",
     b"<!--" + b"x" * 1100 + b'--><meta charset=utf-8><a href="http://a.test/' + GBK_SUCCESS + b'">x</a>',
     "gbk", ["http://a.test/成功 "], []),
]


def scan(page, charset):
    options = {"useChardet": False, "default_encoding": "utf-8"}
    if charset:
        options["transport_encoding"] = charset
    document = html5lib.HTMLParser().parse(page, **options)
    links, metas = [], []
    for element in document.iter():
        attributes = element.attrib
        if element.tag in (HTML + "a", HTML + "area") and "href" in attributes:
            links.append(attributes["href"] + " " + attributes.get("rel", ""))
        elif element.tag == SVG + "a" and ("href" in attributes or XLINK + "href" in attributes):
            links.append(attributes.get("href", attributes.get(XLINK + "href")) + " " + attributes.get("rel", ""))
        elif element.tag == HTML + "meta" and "name" in attributes and "content" in attributes:
            metas.append(attributes["name"] + "=" + attributes["content"])
    return links, metas


def main():
    sys.setrecursionlimit(10000)
    failed = 0
    for name, page, charset, links, metas in CASES:
        got = scan(page, charset)
        if got != (links, metas):
            failed += 1
            print(f"{name}: html5lib finds {got}, the scan's tests expect {(links, metas)}")
    print(f"{len(CASES) - failed} of {len(CASES)} pages agree with html5lib")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
