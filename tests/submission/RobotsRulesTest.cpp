// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "submission/linkcheck/RobotsRules.h"
#include "submission/linkcheck/RobotsTxtParser.h"
#include "tests/submission/robots/RobotsCases.h"

namespace mervosk::submission {
namespace {

// gtest calls this to show a case in failure messages; printing only the name keeps them short.
void PrintTo(const RobotsCase& c, std::ostream* os) {
    *os << c.name;
}

// Used as the test name, so every case name must be unique and a valid identifier.
std::string caseName(const testing::TestParamInfo<RobotsCase>& info) {
    return info.param.name;
}

// Runs the shared table against this parser; the same table is also fed to protego further down.
class SharedRobotsCase : public testing::TestWithParam<RobotsCase> {};

TEST_P(SharedRobotsCase, JudgesThePage) {
    const RobotsCase& c = GetParam();
    // The robots.txt text and the path are streamed on failure, since the case name alone does not
    // show them.
    EXPECT_EQ(RobotsRules::fromText(c.robotsTxt).allows(c.path), c.allowed) << c.robotsTxt << c.path;
}

INSTANTIATE_TEST_SUITE_P(Robots, SharedRobotsCase, testing::ValuesIn(sharedRobotsCases()), caseName);

// What RFC 9309 asks beyond the cases above, where other parsers differ from it.
class RfcOnlyRobotsCase : public testing::TestWithParam<RobotsCase> {};

TEST_P(RfcOnlyRobotsCase, JudgesThePage) {
    const RobotsCase& c = GetParam();
    EXPECT_EQ(RobotsRules::fromText(c.robotsTxt).allows(c.path), c.allowed) << c.robotsTxt << c.path;
}

// Percent escapes and raw UTF-8 compare as equal, and hex digits in either case match, but an
// escaped %2F never matches a real slash. A leading byte order mark is skipped, and a lone CR ends
// a line. Rules before any User-agent line belong to no group. An empty path is judged as "/", so
// "/$" matches it.
INSTANTIATE_TEST_SUITE_P(
    Robots, RfcOnlyRobotsCase,
    testing::Values(RobotsCase{"RobotsTxtItselfIsAlwaysAllowed", "User-agent: *\nDisallow: /\n", "/robots.txt", true},
                    RobotsCase{"RawUtf8PatternMatchesEscapedPath", "User-agent: *\nDisallow: /foo/bar/\xE3\x83\x84\n",
                               "/foo/bar/%E3%83%84", false},
                    RobotsCase{"EscapedPatternMatchesRawUtf8Path", "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n",
                               "/foo/bar/\xE3\x83\x84", false},
                    RobotsCase{"EscapedUnreservedMatchesPlain", "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n",
                               "/foo/bar/baz", false},
                    RobotsCase{"EscapesInEitherCase", "User-agent: *\nDisallow: /a%2fb\n", "/a%2Fb", false},
                    RobotsCase{"EscapedSlashIsNotASlash", "User-agent: *\nDisallow: /a/b\n", "/a%2Fb", true},
                    RobotsCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFUser-agent: *\nDisallow: /x\n", "/x", false},
                    RobotsCase{"LoneCrLines", "User-agent: *\rDisallow: /x\r", "/x", false},
                    RobotsCase{"RulesBeforeAnyAgentCountForNone", "Disallow: /\nUser-agent: *\nDisallow: /x\n", "/y",
                               true},
                    RobotsCase{"EmptyCrawlerGroupAllowsAll",
                               "User-agent: googlebot\nAllow: /\n\nUser-agent: *\nDisallow: /\n", "/page", true},
                    RobotsCase{"LineWithoutColonIsIgnored", "User-agent: *\nDisallow /x\n", "/x", true},
                    RobotsCase{"ProductTokenBeforeAVersion", "User-agent: Googlebot/2.1\nDisallow: /x\n", "/x", false},
                    RobotsCase{"EmptyPathIsTheRoot", "User-agent: *\nDisallow: /$\n", "", false}),
    caseName);

// "User-agent: *\n" is 14 bytes, so padding with kRobotsTxtLimit - 14 '#' bytes puts the Disallow
// line just past the limit, where it is dropped. The second text keeps its rules within the limit
// and only the padding beyond it, so the cut does not discard what came before.
TEST(RobotsRules, WhatIsPastTheLimitIsNotRead) {
    std::string text = "User-agent: *\n";
    text += std::string(kRobotsTxtLimit - text.size(), '#');
    text += "\nDisallow: /\n";
    EXPECT_TRUE(RobotsRules::fromText(text).allows("/page"));
    const std::string within = "User-agent: *\nDisallow: /\n" + std::string(kRobotsTxtLimit, '#');
    EXPECT_FALSE(RobotsRules::fromText(within).allows("/page"));
}

// allowingAll stands for a missing file and disallowingAll for an unreadable one; even
// disallowingAll still allows /robots.txt itself.
TEST(RobotsRules, MissingFileAllowsAllAndUnreadableFileNothing) {
    EXPECT_TRUE(RobotsRules::allowingAll().allows("/any/page"));
    EXPECT_FALSE(RobotsRules::disallowingAll().allows("/any/page"));
    EXPECT_TRUE(RobotsRules::disallowingAll().allows("/robots.txt"));
}

// With 2000 stars before "x$", a path without the final x must fail across every way of splitting
// it among the stars; a matcher that retried each split would not finish in a test's time.
TEST(RobotsRules, LongPatternsOfStarsStayQuick) {
    const std::string text = "User-agent: *\nDisallow: /" + std::string(2000, '*') + "x$\n";
    EXPECT_TRUE(RobotsRules::fromText(text).allows("/" + std::string(2000, 'a')));
    EXPECT_FALSE(RobotsRules::fromText(text).allows("/" + std::string(2000, 'a') + "x"));
}

// The shared table, judged by protego (Python's robots.txt parser) too: both must agree on every case.
TEST(RobotsRules, AgreesWithProtegoOnTheSharedCases) {
    // Cleared first so that files left by an earlier run cannot add to the count checked below.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "robots-cases";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto& cases = sharedRobotsCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Written as numbered pairs i.txt and i.path in binary mode, so bytes such as CR and a
        // byte order mark reach the script unchanged.
        std::ofstream(folder / (std::to_string(i) + ".txt"), std::ios::binary) << cases[i].robotsTxt;
        std::ofstream(folder / (std::to_string(i) + ".path"), std::ios::binary) << cases[i].path;
    }
    // Both macros come from the build; stderr is merged so that a failing script's message lands
    // in the output shown below.
    const std::string command =
        std::string(MERVOSK_PROTEGO_PYTHON) + " " + MERVOSK_PROTEGO_SCRIPT + " " + folder.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // fread returns 0 at end of output, which ends the loop.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, got);
    }
    // pclose returns the command's exit status, so any failure of the script or the interpreter
    // fails the test here.
    const int status = pclose(pipe);
    ASSERT_EQ(status, 0) << "protego could not be run (python3-protego installed?):\n" << output;
    std::map<std::size_t, bool> protego;
    std::istringstream lines(output);
    std::size_t number = 0;
    int allowed = 0;
    // The output is read as whitespace-separated pairs of case number and 0 or 1; reading stops at
    // the first token that is not a number.
    while (lines >> number >> allowed) {
        protego[number] = allowed != 0;
    }
    // The map keeps one entry per number, so this size check catches both missing and unexpected
    // lines.
    ASSERT_EQ(protego.size(), cases.size()) << output;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(protego[i], cases[i].allowed) << cases[i].name;
    }
    // Reached only when no ASSERT above has returned early.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mervosk::submission
