// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/submit/RetryOptions.h"
#include "tools/submit/SubmitOptions.h"

namespace mervosk::tools {
namespace {

struct HistoryOptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool valid;
    bool history = true;
    std::optional<std::uint64_t> seed{};
    std::optional<std::int64_t> retry{};
};

void PrintTo(const HistoryOptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryOptionsTest : public testing::TestWithParam<HistoryOptionsCase> {};

TEST_P(HistoryOptionsTest, ParsesOrRefuses) {
    const HistoryOptionsCase& c = GetParam();
    if (!c.valid) {
        EXPECT_THROW(parseSubmitOptions(c.args), UsageError);
        return;
    }
    const SubmitOptions options = parseSubmitOptions(c.args);
    EXPECT_EQ(options.history, c.history);
    EXPECT_EQ(options.seed, c.seed);
    EXPECT_EQ(options.retry, c.retry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryOptionsTest,
    testing::Values(
        HistoryOptionsCase{"Plain", {"d"}, true}, HistoryOptionsCase{"NoHistory", {"--no-history", "d"}, true, false},
        HistoryOptionsCase{"ShuffleWithoutSeed", {"--shuffle", "d"}, true},
        HistoryOptionsCase{"SeedZero", {"--shuffle", "--seed", "0", "d"}, true, true, 0},
        HistoryOptionsCase{"SeedLargest", {"--shuffle", "--seed=18446744073709551615", "d"}, true, true, UINT64_MAX},
        HistoryOptionsCase{"SeedTooLarge", {"--shuffle", "--seed", "18446744073709551616", "d"}, false},
        HistoryOptionsCase{"SeedNegative", {"--shuffle", "--seed", "-1", "d"}, false},
        HistoryOptionsCase{"SeedWithSign", {"--shuffle", "--seed", "+1", "d"}, false},
        HistoryOptionsCase{"SeedHex", {"--shuffle", "--seed", "0x10", "d"}, false},
        HistoryOptionsCase{"SeedEmpty", {"--shuffle", "--seed=", "d"}, false},
        HistoryOptionsCase{"SeedWithoutShuffle", {"--seed", "1", "d"}, false},
        HistoryOptionsCase{"RetryWithoutDomain", {"--retry", "12"}, true, true, std::nullopt, 12},
        HistoryOptionsCase{"RetryWithDomain", {"--retry=3", "d"}, true, true, std::nullopt, 3},
        HistoryOptionsCase{
            "RetryCaFileWaitsForTheRun", {"--retry", "3", "--ca-file", "ca.pem"}, true, true, std::nullopt, 3},
        HistoryOptionsCase{"RetryZero", {"--retry", "0"}, false},
        HistoryOptionsCase{"RetryNegative", {"--retry", "-2"}, false},
        HistoryOptionsCase{"RetryWord", {"--retry", "last"}, false},
        HistoryOptionsCase{"RetryWithShuffle", {"--retry", "3", "--shuffle"}, false},
        HistoryOptionsCase{"NoDomainWithoutRetry", {"--shuffle"}, false}),
    [](const testing::TestParamInfo<HistoryOptionsCase>& p) { return std::string(p.param.name); });

history::RecordedRun recordedRun() {
    history::RecordedRun recorded;
    recorded.id = 5;
    recorded.run.domain = "old.example";
    recorded.run.store = "/srv/db1.mdb";
    recorded.run.https = true;
    recorded.run.maxRedirects = 4;
    recorded.run.jobs = 8;
    recorded.run.timeoutMs = 1500;
    recorded.run.checkLinks = true;
    return recorded;
}

TEST(RetryOptions, TheRecordedRunFillsInWhatTheCommandLineLeftOut) {
    SubmitOptions options = parseSubmitOptions({"--retry", "5"});
    takeRecordedSettings(options, recordedRun());
    EXPECT_EQ(options.domain, "old.example");
    EXPECT_EQ(options.dbFile, std::optional<std::string>("/srv/db1.mdb"));
    EXPECT_EQ(options.run, (submission::RunSettings{
                               .https = true, .maxRedirects = 4, .jobs = 8, .timeoutMs = 1500, .checkLinks = true}));
}

TEST(RetryOptions, WhatTheCommandLineGivesWins) {
    SubmitOptions options = parseSubmitOptions({"--retry", "5", "--db", "new.sqlite", "--max-redirects", "0", "--jobs",
                                                "1", "--timeout", "900", "new.example"});
    history::RecordedRun recorded = recordedRun();
    recorded.run.https = false;
    recorded.run.checkLinks = false;
    takeRecordedSettings(options, recorded);
    EXPECT_EQ(options.domain, "new.example");
    EXPECT_EQ(options.dbFile, std::optional<std::string>("new.sqlite"));
    EXPECT_EQ(options.run, (submission::RunSettings{.maxRedirects = 0, .jobs = 1, .timeoutMs = 900}));
    SubmitOptions switches = parseSubmitOptions({"--retry", "5", "--https", "--check-links"});
    takeRecordedSettings(switches, recorded);
    EXPECT_TRUE(switches.run.https);
    EXPECT_TRUE(switches.run.checkLinks);
}

TEST(RetryOptions, ARecordedValueTheOptionsWouldRefuseIsRefused) {
    SubmitOptions options = parseSubmitOptions({"--retry", "5"});
    history::RecordedRun recorded = recordedRun();
    recorded.run.jobs = 513;  // the file was edited by hand
    EXPECT_THROW(takeRecordedSettings(options, recorded), RetryRefused);
}

}  // namespace
}  // namespace mervosk::tools
