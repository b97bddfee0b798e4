// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/html/ScanTranscript.h"

#include "platform/html/HtmlScanner.h"

namespace mervosk::html {
namespace {

// The five HTML blank characters; vertical tab is not among them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

void ScanTranscript::onLink(std::string_view href, std::string_view rel) {
    links.push_back(std::string(href) + " " + std::string(rel));
}

void ScanTranscript::onMeta(std::string_view name, std::string_view content) {
    metas.push_back(std::string(name) + "=" + std::string(content));
}

void ScanTranscript::onCharsetDeclaration(std::string_view label) {
    declarations.emplace_back(label);
}

void ScanTranscript::onBase(std::string_view href) {
    heads.push_back("base " + std::string(href));
}

void ScanTranscript::onHeadLink(std::string_view href, std::string_view rel) {
    heads.push_back("link " + std::string(href) + " " + std::string(rel));
}

// Runs of blanks collapse to one space, with none at the start or after a "|". The string itself
// carries the state, so runs join across pieces: " a \n\tb" gives "a b".
void ScanTranscript::onText(std::string_view piece) {
    for (const char c : piece) {
        if (isBlank(c)) {
            if (!text.empty() && text.back() != ' ' && text.back() != '|') {
                text.push_back(' ');
            }
        } else {
            text.push_back(c);
        }
    }
}

// Trailing spaces give way to the break, and several breaks in a row leave a single "|": "a "
// becomes "a|".
void ScanTranscript::onTextBreak() {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (!text.empty() && text.back() != '|') {
        text.push_back('|');
    }
}

// Only the end needs trimming, because onText and onTextBreak never put a blank or "|" at the
// start.
std::string ScanTranscript::visibleText() const {
    std::string out = text;
    while (!out.empty() && (out.back() == ' ' || out.back() == '|')) {
        out.pop_back();
    }
    return out;
}

// Each piece is fed in order, then `finish`; exceptions from either pass through to the caller.
ScanTranscript scanPieces(const std::vector<std::string_view>& pieces, std::string_view contentType,
                          const ScanLimits& limits, std::string* encoding) {
    ScanTranscript transcript;
    HtmlScanner scanner(transcript, contentType, HtmlScanner::Kind::Html, limits);
    for (const std::string_view piece : pieces) {
        scanner.feed(piece);
    }
    scanner.finish();
    // The encoding is read only after `finish`, and only when a place for it is given.
    if (encoding) {
        *encoding = scanner.encoding();
    }
    return transcript;
}

}  // namespace mervosk::html
