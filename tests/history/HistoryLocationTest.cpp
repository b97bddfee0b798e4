// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryLocation.h"

#include <gtest/gtest.h>

#include <string>

#include "submission/history/HistoryError.h"

namespace mervosk::history {
namespace {

// An empty file field means historyFileFor must throw HistoryError instead of returning a path.
struct LocationCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    std::string file;  ///< empty: no location
};

void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryLocationTest : public testing::TestWithParam<LocationCase> {};

// Both values are passed as given, with nullptr standing for an unset variable.
TEST_P(HistoryLocationTest, FollowsTheXdgRules) {
    const LocationCase& c = GetParam();
    if (c.file.empty()) {
        EXPECT_THROW(historyFileFor(c.xdgDataHome, c.home), HistoryError);
    } else {
        EXPECT_EQ(historyFileFor(c.xdgDataHome, c.home), c.file);
    }
}

// An absolute data home is used even without a home. A missing, empty or relative data home falls
// back to .local/share under home. With no data home and an empty home there is nothing to build
// on, so the lookup throws.
INSTANTIATE_TEST_SUITE_P(
    Environments, HistoryLocationTest,
    testing::Values(LocationCase{"DataHomeGiven", "/data/u", "/home/u", "/data/u/Mervosk/history.sqlite"},
                    LocationCase{"NoDataHome", nullptr, "/home/u", "/home/u/.local/share/Mervosk/history.sqlite"},
                    LocationCase{"EmptyDataHome", "", "/home/u", "/home/u/.local/share/Mervosk/history.sqlite"},
                    LocationCase{"RelativeDataHomeIsIgnored", "data", "/home/u",
                                 "/home/u/.local/share/Mervosk/history.sqlite"},
                    LocationCase{"DataHomeWithoutHome", "/data/u", nullptr, "/data/u/Mervosk/history.sqlite"},
                    LocationCase{"Neither", nullptr, "", ""}),
    [](const testing::TestParamInfo<LocationCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::history
