// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/AddressForming.h"

#include <gtest/gtest.h>

#include "submission/RunTexts.h"

namespace mervosk::submission {
namespace {

// Each case pairs a link template and a domain with the exact address formAddress must return.
struct FormingCase {
    const char* name;
    const char* linkTemplate;
    const char* domain;
    const char* expected;
};

void PrintTo(const FormingCase& c, std::ostream* os) {
    *os << c.name;
}

class AddressFormingTest : public testing::TestWithParam<FormingCase> {};

// The cases below fix how the placeholder is matched. "@#$@#$" is matched left to right and each
// match is replaced by the domain. The domain itself is never scanned again. A leftover "@#$"
// stays, so "x@#$@#$@#$y" gives "xd@#$y". An empty domain just removes the placeholder. The domain
// is put in as it is, without trimming or escaping.
TEST_P(AddressFormingTest, FormsTheAddress) {
    const FormingCase& c = GetParam();
    EXPECT_EQ(formAddress(c.linkTemplate, c.domain), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressFormingTest,
    testing::Values(FormingCase{"NoPlaceholderUnchanged", "http://a.test/x?y=1", "d.com", "http://a.test/x?y=1"},
                    FormingCase{"OnePlaceholder", "http://a.test/?q=@#$@#$", "d.com", "http://a.test/?q=d.com"},
                    FormingCase{"PlaceholderTwice", "http://a.test/@#$@#$/?q=@#$@#$", "d.com",
                                "http://a.test/d.com/?q=d.com"},
                    FormingCase{"PlaceholderFollowedByHalf", "x@#$@#$@#$y", "d", "xd@#$y"},
                    FormingCase{"DomainHoldingPlaceholderNotRescanned", "a@#$@#$b@#$@#$c", "@#$@#$", "a@#$@#$b@#$@#$c"},
                    FormingCase{"DomainOfOneSpace", "http://a.test/?q=@#$@#$&r=@#$@#$", " ", "http://a.test/?q= &r= "},
                    FormingCase{"DomainNotTrimmedNorEncoded", "q=@#$@#$", " Ab c/中文 ", "q= Ab c/中文 "},
                    FormingCase{"EmptyDomainRemovesPlaceholder", "a@#$@#$b", "", "ab"},
                    FormingCase{"CaseSensitiveNearMiss", "@#$@#%@#$@#", "d", "@#$@#%@#$@#"},
                    FormingCase{"PlaceholderAtBothEnds", "@#$@#$mid@#$@#$", "d", "dmidd"},
                    FormingCase{"AdjacentPlaceholders", "@#$@#$@#$@#$", "d", "dd"},
                    FormingCase{"EmptyTemplate", "", "d", ""},
                    // In GBK "丂" is 0x81 0x40: its second byte is '@', which must not start a match.
                    FormingCase{"NoMatchInsideDoubleByteCharacter", "丂#$@#$", "d", "丂#$@#$"},
                    FormingCase{"ChineseAroundPlaceholder", "中@#$@#$文", "d", "中d文"}),
    [](const testing::TestParamInfo<FormingCase>& p) { return std::string(p.param.name); });

// The total comes right after "共条" and the current number right after "当前第", both printed in full
// without separators, including zero.
TEST(ProgressText, TotalStandsRightAfterTheFirstTwoCharacters) {
    EXPECT_EQ(progressText(25, 3), "共条25记录，当前第3条");
    EXPECT_EQ(progressText(0, 0), "共条0记录，当前第0条");
    EXPECT_EQ(progressText(123456, 100000), "共条123456记录，当前第100000条");
}

}  // namespace
}  // namespace mervosk::submission
