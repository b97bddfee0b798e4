// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/linkcheck/PageWriter.h"

#include <algorithm>
#include <utility>

namespace mervosk::bench {
namespace {

// Pool that words() draws from. It mixes multi-byte UTF-8 text, ASCII words and character
// references, so every page holds all three.
constexpr std::string_view kWords[] = {
    "网站",   "查询", "域名", "信息",    "排名",   "流量",   "统计", "分析",   "备案", "收录",   "外链",   "关键词",
    "whois",  "site", "rank", "traffic", "domain", "server", "the",  "of",     "and",  "report", "&nbsp;", "&amp;",
    "&#183;", "2024", "IP",   "百度",    "谷歌",   "更新",   "时间", "注册商", "到期", "DNS"};

}  // namespace

// Setting the low bit keeps the xorshift state nonzero; a zero state would stay zero and repeat
// forever. For example, seed 0 starts at 1, and seed 6 starts at 7.
PageWriter::PageWriter(std::string domain, std::uint64_t seed) : m_domain(std::move(domain)), m_state(seed | 1) {}

// Each call advances the shared state, so page content depends on the seed and on the exact order
// of calls. count must be above zero, because the result is the state modulo count.
std::size_t PageWriter::pick(std::size_t count) {
    // xorshift: cheap, and the same for every run
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return static_cast<std::size_t>(m_state % count);
}

std::string PageWriter::words(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Only the first word has no leading space. A count of zero gives an empty string.
        out.append(i == 0 ? "" : " ").append(kWords[pick(std::size(kWords))]);
    }
    return out;
}

std::string PageWriter::head() {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        words(6) +
        " - 站长工具</title>"
        "<meta name=\"keywords\" content=\"" +
        words(8) +
        "\"><link rel=\"stylesheet\" href=\"/static/css/main.css?v=3\">"
        "<style>\nbody{margin:0;font:14px/1.5 \"Microsoft YaHei\",sans-serif}\n";
    // These 40 rules, .c0 to .c39, are the classes that section() gives its boxes through number %
    // 40.
    for (int i = 0; i < 40; ++i) {
        out += ".c" + std::to_string(i) + " .item>a:hover{color:#3a7;border-bottom:1px solid #eee;padding:2px 4px}\n";
    }
    out += "</style>\n<script type=\"text/javascript\">\nvar _hmt = _hmt || [];\n(function() {\n";
    for (int i = 0; i < 30; ++i) {
        out += "  if (a" + std::to_string(i) + " < 10 && b > 2) { html += '<div class=\"tip\">' + t[" +
               std::to_string(i) + "] + '</div>'; }\n";
    }
    out += "})();\n</script></head>\n<body class=\"page\"><div id=\"top\"><ul class=\"nav\">";
    for (int i = 0; i < 30; ++i) {
        out += "<li><a href=\"/tool/" + std::to_string(i) + "/\" title=\"" + words(2) + "\">" + words(2) + "</a></li>";
    }
    return out +
           "</ul></div>\n<form action=\"/search\" method=get><input type=text name=q value=\"\">"
           "<input type=submit value=查询></form>\n";
}

// The section number goes into the HTML comment, the link ids and the image name, and the box
// class cycles through the 40 head rules; for example, section 41 gets class c1. Table figures are
// below 100000 and site numbers below 1000.
std::string PageWriter::section(int number) {
    const std::string n = std::to_string(number);
    std::string out = "<div class=\"box c" + std::to_string(number % 40) + "\"><h2>" + words(4) +
                      "</h2>\n<!-- section " + n + " -->\n<table class=\"data\"><tr><th>项目</th><th>数值</th></tr>";
    for (int row = 0; row < 6; ++row) {
        out += "<tr><td>" + words(2) + "</td><td>" + std::to_string(pick(100000)) + "</td></tr>";
    }
    out += "</table>\n<p>" + words(40) + "</p><ul>";
    for (int item = 0; item < 5; ++item) {
        out += "<li class=item><a href=\"http://site" + std::to_string(pick(1000)) + ".example.org/page?id=" + n +
               "&amp;from=stat\" target=_blank rel=\"nofollow\">" + words(3) + "</a> " + words(5) + "</li>";
    }
    return out + "</ul><img src=\"/img/" + n + ".png\" alt=\"" + words(2) + "\"></div>\n";
}

std::string PageWriter::tail(Mention mention) {
    std::string out = "<div class=\"result\">";
    switch (mention) {
        case Mention::Link:
            out += "<a href=\"http://www." + m_domain + "/\" target=\"_blank\">" + m_domain + "</a>";
            break;
        case Mention::NofollowLink:
            out += "<a href=\"http://www." + m_domain + "/\" rel=\"nofollow\">" + m_domain + "</a>";
            break;
        case Mention::Text:
            out += "查询结果：" + m_domain + " 的信息";
            break;
        case Mention::None:
            out += "没有找到该网站的信息";
            break;
    }
    out += "</div><div id=\"footer\">";
    for (int i = 0; i < 20; ++i) {
        out += "<a href=\"http://partner" + std::to_string(i) + ".example.net/\">" + words(2) + "</a> | ";
    }
    return out + "<p>&copy; 2024 " + words(4) +
           "</p></div>\n<script src=\"/static/js/app.js\"></script></body></html>\n";
}

std::string PageWriter::page(std::size_t bytes, Mention mention) {
    std::string out = head();
    // The tail is built before the sections so that its size counts toward the target. Because of
    // this it also draws from pick() before them. Sections are added while head, sections and tail
    // together are under `bytes`, so a page can run over by up to one section. If head and tail
    // already reach `bytes`, no section is added.
    const std::string end = tail(mention);
    for (int number = 0; out.size() + end.size() < bytes; ++number) {
        out += section(number);
    }
    return out + end;
}

// Unlike page(), the tail here is built after the sections. The random draws therefore come in a
// different order, and the same seed and size do not give the same text as page(). pieceBytes must
// be above zero.
void PageWriter::stream(std::uint64_t bytes, std::size_t pieceBytes, Mention mention,
                        const std::function<void(std::string_view piece)>& sink) {
    std::string buffer = head();
    std::uint64_t written = 0;
    // With all false, only full pieces are sent. With all true, the remainder is sent too. For
    // example, with pieceBytes 4096 and 10000 buffered, two pieces of 4096 go out and 1808 stay.
    const auto flush = [&](bool all) {
        while (buffer.size() >= pieceBytes || (all && !buffer.empty())) {
            const std::size_t size = std::min(buffer.size(), pieceBytes);
            // The view points into the buffer and is erased right after the call, so a sink must
            // copy anything it keeps.
            sink(std::string_view(buffer).substr(0, size));
            written += size;
            buffer.erase(0, size);
        }
    };
    // The loop counts both the bytes already sent and the bytes buffered, so the total reaches
    // `bytes` before the tail. The tail then adds to that total.
    for (int number = 0; written + buffer.size() < bytes; ++number) {
        buffer += section(number);
        flush(false);
    }
    buffer += tail(mention);
    flush(true);
}

}  // namespace mervosk::bench
