// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/templates/ForeignMarker.h"
#include "tools/templates/MarkerReplace.h"

namespace mervosk::tools {
namespace {

// Table-driven tests for two marker helpers: replaceMarker, which swaps each occurrence of a
// marker in a text for a fixed replacement, and findForeignMarker, which returns the first domain
// marker written in bracket, brace or percent form in a list of templates, spelt as the template
// spells it. Each case carries a name that the instantiation turns into the test's suffix and that
// PrintTo prints in failure output instead of the raw fields.
struct ReplaceCase {
    const char* name;
    std::string text;
    std::string marker;
    std::string expected;
};

// gtest finds this overload by argument lookup and prints only the case name when a parameterised
// test fails.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceMarkerTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceMarkerTest, ReplacesLeftToRightWithoutOverlap) {
    // Every case uses the same replacement; in PutInIsNotScannedAgain the marker equals it, so a
    // single copy in the result shows that inserted text is not searched again.
    EXPECT_EQ(replaceMarker(GetParam().text, GetParam().marker, "@#$@#$"), GetParam().expected);
}

// Overlapping traced: "aaaaa" matches "aa" at 0 and at 2, the scan resumes after each match, and
// the fifth "a" is left as is.
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceMarkerTest,
                         testing::Values(ReplaceCase{"None", "http://a/", "[DOMAIN]", "http://a/"},
                                         ReplaceCase{"Every", "[DOMAIN]/x/[DOMAIN]", "[DOMAIN]", "@#$@#$/x/@#$@#$"},
                                         ReplaceCase{"Adjacent", "[D][D]", "[D]", "@#$@#$@#$@#$"},
                                         ReplaceCase{"Overlapping", "aaaaa", "aa", "@#$@#$@#$@#$a"},
                                         ReplaceCase{"ExactCase", "[domain]/[DOMAIN]", "[DOMAIN]", "[domain]/@#$@#$"},
                                         ReplaceCase{"PutInIsNotScannedAgain", "@#$", "@#$", "@#$@#$"},
                                         ReplaceCase{"Chinese", "域名=域名", "域名", "@#$@#$=@#$@#$"},
                                         ReplaceCase{"Empty", "", "x", ""}),
                         [](const testing::TestParamInfo<ReplaceCase>& p) { return std::string(p.param.name); });

struct FindCase {
    const char* name;
    std::vector<std::string> templates;
    std::optional<std::string> found;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignMarkerFindTest : public testing::TestWithParam<FindCase> {};

TEST_P(ForeignMarkerFindTest, NamesTheMarkerAsSpelt) {
    EXPECT_EQ(findForeignMarker(GetParam().templates), GetParam().found);
}

// The first template that holds a marker wins over later ones, the earliest marker within a
// template wins, and an unclosed or mismatched delimiter counts as no marker.
INSTANTIATE_TEST_SUITE_P(
    Lists, ForeignMarkerFindTest,
    testing::Values(FindCase{"Nothing", {"http://a/", ""}, std::nullopt}, FindCase{"NoList", {}, std::nullopt},
                    FindCase{"Brackets", {"a/[DOMAIN]"}, "[DOMAIN]"}, FindCase{"MixedCase", {"a/{DoMain}"}, "{DoMain}"},
                    FindCase{"DoubleBracesWhole", {"a/{{DOMAIN}}"}, "{{DOMAIN}}"},
                    FindCase{"Percent", {"%domain%.a/"}, "%domain%"},
                    FindCase{"FirstTemplateThatHasOne", {"x", "b/%domain%", "a/[domain]"}, "%domain%"},
                    FindCase{"EarliestInTheTemplate", {"a/{domain}/[domain]"}, "{domain}"},
                    FindCase{"AlmostAMarker", {"[DOMAIN", "{domain)", "%domain"}, std::nullopt}),
    [](const testing::TestParamInfo<FindCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::tools
