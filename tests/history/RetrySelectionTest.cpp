// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RetrySelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mervosk::history {
namespace {

HistoryRow failed(std::int32_t sequence, std::optional<std::int64_t> id, std::optional<std::string> text) {
    HistoryRow row;
    row.sequence = sequence;
    row.templateId = id;
    row.templateText = std::move(text);
    row.status = "失败";
    return row;
}

struct RetryCase {
    const char* name;
    std::vector<HistoryRow> failedRows;
    std::vector<StoreTemplate> store;
    std::vector<std::size_t> positions;
    std::vector<std::int32_t> missing;  ///< sequence numbers of the rows reported as missing
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class RetrySelectionTest : public testing::TestWithParam<RetryCase> {};

TEST_P(RetrySelectionTest, FindsExactlyTheFailedTemplatesInRunOrder) {
    const RetryPlan plan = selectRetry(GetParam().failedRows, GetParam().store);
    EXPECT_EQ(plan.positions, GetParam().positions);
    std::vector<std::int32_t> missing;
    for (const auto& row : plan.missing) {
        missing.push_back(row.sequence);
    }
    EXPECT_EQ(missing, GetParam().missing);
    // The steps are the same answer in the rows' own order: found ones in turn, a gap for each missing one.
    ASSERT_EQ(plan.steps.size(), GetParam().failedRows.size());
    std::vector<std::size_t> found;
    std::vector<std::int32_t> gaps;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        if (plan.steps[i]) {
            found.push_back(*plan.steps[i]);
        } else {
            gaps.push_back(GetParam().failedRows[i].sequence);
        }
    }
    EXPECT_EQ(found, GetParam().positions);
    EXPECT_EQ(gaps, GetParam().missing);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RetrySelectionTest,
    testing::Values(RetryCase{"SameStore",
                              {failed(2, 4, "b"), failed(4, 2, "d")},
                              {{5, "a"}, {4, "b"}, {3, "c"}, {2, "d"}, {1, "e"}},
                              {1, 3},
                              {}},
                    // import numbers the rows anew: the texts still find their templates.
                    RetryCase{"StoreMadeAgainWithNewIds",
                              {failed(2, 4, "b"), failed(4, 2, "d")},
                              {{9, "new"}, {8, "a"}, {7, "b"}, {6, "c"}, {5, "d"}},
                              {2, 4},
                              {}},
                    RetryCase{"TemplateRemovedSince",
                              {failed(1, 3, "a"), failed(2, 2, "b"), failed(3, 1, "c")},
                              {{3, "a"}, {1, "c"}},
                              {0, 1},
                              {2}},
                    // Another template now holds the old id: it is not the one that failed.
                    RetryCase{"IdNowHoldsAnotherTemplate", {failed(1, 2, "old")}, {{3, "x"}, {2, "changed"}}, {}, {1}},
                    RetryCase{"RepeatedTextTakesEachRowOnce",
                              {failed(1, 9, "same"), failed(2, 8, "same")},
                              {{5, "same"}, {4, "other"}, {3, "same"}},
                              {0, 2},
                              {}},
                    // The row whose id still matches keeps its own template; the other takes the remaining copy.
                    RetryCase{"IdMatchWinsOverAnEarlierTextMatch",
                              {failed(1, 7, "same"), failed(2, 3, "same")},
                              {{5, "same"}, {3, "same"}},
                              {0, 1},
                              {}},
                    RetryCase{"NullTemplateFoundByItsId", {failed(1, 2, std::nullopt)}, {{2, std::nullopt}}, {0}, {}},
                    RetryCase{
                        "IdThatIsNoNumberFoundByText", {failed(1, std::nullopt, "a")}, {{std::nullopt, "a"}}, {0}, {}},
                    RetryCase{"NothingFailed", {}, {{1, "a"}}, {}, {}}),
    [](const testing::TestParamInfo<RetryCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::history
