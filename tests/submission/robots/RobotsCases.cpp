// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/submission/robots/RobotsCases.h"

namespace mervosk::submission {
namespace {

// The example file of RFC 9309, section 5.1.
const std::string kRfcExample =
    "User-Agent: *\n"
    "Disallow: *.gif$\n"
    "Disallow: /example/\n"
    "Allow: /publications/\n"
    "\n"
    "User-Agent: foobot\n"
    "Disallow:/\n"
    "Allow:/example/page.html\n"
    "Allow:/example/allowed.gif\n"
    "\n"
    "User-Agent: barbot\n"
    "User-Agent: bazbot\n"
    "Disallow: /example/page.html\n"
    "\n"
    "User-Agent: quxbot\n";

// The cases that use this file expect the Googlebot group alone to apply, with the star group
// ignored: "/public/page.html" is allowed, though "Disallow: /" under * would refuse it, and only
// "/private" is refused.
const std::string kCrawlerOverAll =
    "User-agent: *\n"
    "Disallow: /\n"
    "\n"
    "User-agent: Googlebot\n"
    "Disallow: /private\n";

}  // namespace

// Builds the vector once, on the first call; initializing a function-local static is thread-safe
// in C++11, so tests on several threads may call this. Each entry is name, file, path with query,
// and the verdict every reader must reach.
const std::vector<RobotsCase>& sharedRobotsCases() {
    // Longest match decides: in "LongerDisallowBeatsAllow" the Disallow "/page" (5 characters)
    // beats the Allow "/p" (2) for "/page/1". In "TieGoesToAllow" both are 5, so Allow wins. An
    // empty file, or an empty Disallow value, allows every path.
    static const std::vector<RobotsCase> cases{
        {"RfcExampleDisallowsTheFolder", kRfcExample, "/example/page.html", false},
        {"RfcExampleAllowsPublications", kRfcExample, "/publications/report.html", true},
        {"RfcExampleDisallowsGifAtTheEnd", kRfcExample, "/images/logo.gif", false},
        {"RfcExampleGifFollowedByMoreIsAllowed", kRfcExample, "/images/logo.gif.html", true},
        {"RfcExampleAllowsTheRest", kRfcExample, "/index.html", true},
        {"RfcLongestMatchAllowsTheFolder",
         "User-agent: *\nallow: /example/page/\ndisallow: /example/page/disallowed.gif\n", "/example/page/index.html",
         true},
        {"RfcLongestMatchDisallowsTheFile",
         "User-agent: *\nallow: /example/page/\ndisallow: /example/page/disallowed.gif\n",
         "/example/page/disallowed.gif", false},
        {"RfcDollarEndsThePattern", "User-agent: *\nDisallow: /\nAllow: /this/path/exactly$\n", "/this/path/exactly",
         true},
        {"RfcDollarRefusesMore", "User-agent: *\nDisallow: /\nAllow: /this/path/exactly$\n", "/this/path/exactly/not",
         false},
        {"RfcStarSpansASegment", "User-agent: *\nDisallow: /\nAllow: /this/*/exactly\n", "/this/is/exactly", true},
        {"RfcQueryIsPartOfThePath", "User-agent: *\nDisallow: /foo/bar?baz=quz\n", "/foo/bar?baz=quz", false},
        {"CrawlerGroupWinsOverStar", kCrawlerOverAll, "/public/page.html", true},
        {"CrawlerGroupRulesApply", kCrawlerOverAll, "/private/page.html", false},
        {"ProductTokenInAnyCase", "User-agent: GOOGLEBOT\nDisallow: /x\n", "/x/y", false},
        {"OtherCrawlersGroupIsNotOurs", "User-agent: otherbot\nDisallow: /\n", "/page", true},
        {"KeysInAnyCase", "USER-AGENT: *\nDISALLOW: /x\n", "/x", false},
        {"EmptyDisallowAllowsAll", "User-agent: *\nDisallow:\n", "/anything", true},
        {"CommentIsNotPartOfThePattern", "User-agent: *\nDisallow: /x # not /y\n", "/x/1", false},
        {"CommentLinesAreIgnored", "# User-agent: *\n# Disallow: /\nUser-agent: *\nDisallow: /no\n", "/yes", true},
        {"StarInTheMiddle", "User-agent: *\nDisallow: /*/private\n", "/a/b/private/c", false},
        {"StarMatchesNothing", "User-agent: *\nDisallow: /a*b\n", "/ab", false},
        {"QueryPattern", "User-agent: *\nDisallow: /*?\n", "/page?id=3", false},
        {"QueryPatternLeavesPlainPages", "User-agent: *\nDisallow: /*?\n", "/page", true},
        {"RootOnlyWithDollar", "User-agent: *\nDisallow: /$\n", "/", false},
        {"RootOnlyLeavesOthers", "User-agent: *\nDisallow: /$\n", "/page", true},
        {"TieGoesToAllow", "User-agent: *\nDisallow: /page\nAllow: /page\n", "/page", true},
        {"LongerDisallowBeatsAllow", "User-agent: *\nAllow: /p\nDisallow: /page\n", "/page/1", false},
        {"LongerAllowBeatsDisallow", "User-agent: *\nDisallow: /\nAllow: /open\n", "/open/1", true},
        {"PrefixOnlyFromTheStart", "User-agent: *\nDisallow: /b\n", "/a/b", true},
        {"CaseOfThePathCounts", "User-agent: *\nDisallow: /Secret\n", "/secret", true},
        {"CrLfLines", "User-agent: *\r\nDisallow: /x\r\n", "/x", false},
        {"NoRulesAllowAll", "", "/anything", true},
        {"TwoStarGroupsTogether", "User-agent: *\nDisallow: /a\n\nUser-agent: *\nDisallow: /b\n", "/b", false},
        {"AgentLinesTogetherShareRules", "User-agent: otherbot\nUser-agent: googlebot\nDisallow: /x\n", "/x", false},
    };
    // The reference stays valid for the rest of the program, since it refers to the static.
    return cases;
}

}  // namespace mervosk::submission
