// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/html/HtmlScanError.h"
#include "platform/html/HtmlScanner.h"
#include "tests/html/ScanTranscript.h"

namespace mervosk::html {
namespace {

using Kind = HtmlScanError::Kind;

// Feeds `body` in pieces of 4 KB and gives the kind of error the scan stopped with, or nothing.
std::optional<Kind> stopOf(const std::string& body, const ScanLimits& limits) {
    ScanTranscript transcript;
    HtmlScanner scanner(transcript, "text/html", HtmlScanner::Kind::Html, limits);
    try {
        for (std::size_t at = 0; at < body.size(); at += 4096) {
            scanner.feed(std::string_view(body).substr(at, 4096));
        }
        scanner.finish();
    } catch (const HtmlScanError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
        return error.kind();
    }
    return std::nullopt;
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(ScanLimits, ElementsOpenAtOnceAreLimited) {
    ScanLimits limits;
    limits.depth = 50;
    EXPECT_EQ(stopOf(repeated("<div>", 40), limits), std::nullopt);
    EXPECT_EQ(stopOf(repeated("<div>", 60), limits), Kind::TooDeep);
    // Closed elements free their place.
    EXPECT_EQ(stopOf(repeated("<div><span>x</span></div>", 1000), limits), std::nullopt);
}

// By default any depth is read: the parser behind keeps no more than a few thousand elements open.
TEST(ScanLimits, AnyDepthOfNestingIsRead) {
    // Depth is what is tried here, not time: a sanitizer's build parses many times slower.
    ScanLimits limits;
    limits.cpuBase = std::chrono::minutes(5);
    for (const std::string open : {"<div>", "<span>", "<svg><g>"}) {
        const std::string body = repeated(open, 1000000) + "<a href=\"http://a.test/\">x</a><div>y" +
                                 repeated("</div>", 1000) + "<a href=\"http://b.test/\">z</a>";
        ScanTranscript transcript;
        HtmlScanner scanner(transcript, "text/html", HtmlScanner::Kind::Html, limits);
        for (std::size_t at = 0; at < body.size(); at += 16384) {
            scanner.feed(std::string_view(body).substr(at, 16384));
        }
        scanner.finish();
        const std::vector<std::string> links = {"http://a.test/ ", "http://b.test/ "};
        EXPECT_EQ(transcript.links, links) << open;
    }
}

TEST(ScanLimits, ConstructThatDoesNotEndIsLimited) {
    ScanLimits limits;
    limits.pendingBytes = 8192;
    limits.blockBytes = 1024;
    EXPECT_EQ(stopOf("<p>a<!--" + std::string(6000, 'x') + "-->b", limits), std::nullopt);
    EXPECT_EQ(stopOf("<p>a<!--" + std::string(20000, 'x'), limits), Kind::ConstructTooLong);
    EXPECT_EQ(stopOf("<a href=\"" + std::string(20000, 'x'), limits), Kind::ConstructTooLong);
    EXPECT_EQ(stopOf("<script>" + std::string(20000, 'x') + "</script>", limits), Kind::ConstructTooLong);
    // Long, but made of many constructs that end.
    EXPECT_EQ(stopOf(repeated("<p>some text</p><!-- c -->", 2000), limits), std::nullopt);
}

TEST(ScanLimits, EndlessTagNameIsRefused) {
    ScanLimits limits;
    limits.pendingBytes = 8192;
    EXPECT_EQ(stopOf("<p>a</p><" + std::string(20000, 'x'), limits), Kind::ConstructTooLong);
}

// Real pages hold scripts, text runs and data: images of tens of MB; the link after them counts.
TEST(ScanLimits, ConstructsOfTensOfMegabytesAreReadToTheirEnd) {
    const std::string big(24 * 1024 * 1024, 'a');
    for (const std::string& before : {"<p>" + big + "</p>", "<script>var s='" + big + "';</script>",
                                      "<img src=\"data:image/png;base64," + big + "\">", "<!--" + big + "-->"}) {
        ScanTranscript transcript;
        HtmlScanner scanner(transcript, "text/html");
        const std::string page = before + "<a href=\"http://a.test/\">x</a>";
        for (std::size_t at = 0; at < page.size(); at += 64 * 1024) {
            scanner.feed(std::string_view(page).substr(at, 64 * 1024));
        }
        scanner.finish();
        EXPECT_EQ(transcript.links, std::vector<std::string>{"http://a.test/ "}) << before.substr(0, 20);
    }
}

TEST(ScanLimits, ParserTimeIsLimited) {
    const std::string page = repeated("<div class=row><a href=\"http://a.test/\">link</a> text</div>\n", 4000);
    ScanLimits none;
    none.cpuBase = std::chrono::milliseconds(0);
    none.cpuPerMegabyte = std::chrono::milliseconds(0);
    EXPECT_EQ(stopOf(page, none), Kind::TooSlow);
    EXPECT_EQ(stopOf(page, ScanLimits{}), std::nullopt);
}

TEST(ScanLimits, WhatTheListenerThrowsComesOutAndStopsTheScan) {
    struct Throwing : ScanTranscript {
        void onLink(std::string_view, std::string_view) override { throw std::runtime_error("listener"); }
    } listener;
    HtmlScanner scanner(listener, "text/html");
    EXPECT_THROW(
        {
            scanner.feed("<p>x</p><a href=/>y</a>" + std::string(40000, ' '));
            scanner.finish();
        },
        std::runtime_error);
    scanner.feed("<a href=/>again</a>");  // takes nothing more, and does not throw again
    EXPECT_NO_THROW(scanner.finish());
}

}  // namespace
}  // namespace mervosk::html
