// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "tools/history/HistoryCommandLine.h"
#include "tools/history/HistoryToolError.h"
#include "tools/history/LocalTime.h"

namespace mervosk::tools {
namespace {

using Command = HistoryCommandLine::Command;

// Parses a table of mervosk-history command lines. A valid case must give the expected command,
// run ids, json flag and history path; an invalid one must throw HistoryUsageError. A second test
// converts a UTC history time to local time under a fixed TZ.
struct LineCase {
    const char* name;
    std::vector<std::string> args;
    bool valid;
    // Fields left out take these defaults: Help, no runs, no --json, no history path.
    Command command = Command::Help;
    std::vector<std::int64_t> runs{};
    bool json = false;
    std::string history{};
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryCommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(HistoryCommandLineTest, ParsesOrRefuses) {
    const LineCase& c = GetParam();
    if (!c.valid) {
        EXPECT_THROW(parseHistoryCommandLine(c.args), HistoryUsageError);
        return;
    }
    const HistoryCommandLine line = parseHistoryCommandLine(c.args);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.runs, c.runs);
    EXPECT_EQ(line.json, c.json);
    // value_or("") lets an absent --history compare equal to the "" default.
    EXPECT_EQ(line.history.value_or("").string(), c.history);
}

// The cases show these rules. Options may come before or after the command. --history takes its
// file after "=" or as the next word. Repeated run ids are kept once, in first order. "--" makes
// "-1" a run, which is still refused. Zero, words and numbers too large for int64 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryCommandLineTest,
    testing::Values(
        LineCase{"Help", {"--help"}, true}, LineCase{"HelpAfterACommand", {"list", "-h"}, true},
        LineCase{"List", {"list"}, true, Command::List},
        LineCase{
            "ListJsonOtherFile", {"--json", "list", "--history=h.sqlite"}, true, Command::List, {}, true, "h.sqlite"},
        LineCase{"Show", {"show", "12"}, true, Command::Show, {12}},
        LineCase{"ShowJson", {"show", "--json", "--history", "h", "3"}, true, Command::Show, {3}, true, "h"},
        LineCase{"DeleteSeveralOnceEach", {"delete", "4", "2", "4"}, true, Command::Delete, {4, 2}},
        LineCase{"RunAfterDoubleDash", {"show", "--", "5"}, true, Command::Show, {5}}, LineCase{"NoCommand", {}, false},
        LineCase{"UnknownCommand", {"purge"}, false}, LineCase{"Retry", {"retry", "3"}, false},
        LineCase{"ListWithARun", {"list", "3"}, false}, LineCase{"ShowWithoutRun", {"show"}, false},
        LineCase{"ShowTwoRuns", {"show", "1", "2"}, false}, LineCase{"ShowZero", {"show", "0"}, false},
        LineCase{"ShowNegativeAfterDoubleDash", {"show", "--", "-1"}, false},
        LineCase{"ShowWord", {"show", "last"}, false},
        LineCase{"ShowTooLarge", {"show", "99999999999999999999"}, false}, LineCase{"DeleteNothing", {"delete"}, false},
        LineCase{"DeleteJson", {"delete", "--json", "1"}, false}, LineCase{"UnknownOption", {"list", "--all"}, false},
        LineCase{"HistoryTwice", {"list", "--history", "a", "--history", "b"}, false},
        LineCase{"HistoryEmpty", {"list", "--history="}, false},
        LineCase{"HistoryWithoutFile", {"list", "--history"}, false}),
    [](const testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST(LocalTime, TheHistorysUtcTimeIsShownInTheLocalZoneToTheSecond) {
    const char* before = getenv("TZ");
    const std::string saved = before != nullptr ? before : "";
    // The POSIX sign is reversed: CST-8 is eight hours ahead of UTC, so 20:11:12Z shows as
    // 04:11:12 the next day, with the fraction dropped.
    setenv("TZ", "CST-8", 1);  // a POSIX zone: no time zone data needed
    tzset();
    EXPECT_EQ(localTimeText("2026-05-02T20:11:12.345Z"), "2026-05-03 04:11:12");
    EXPECT_EQ(localTimeText("not a time"), "not a time");
    // TZ is put back, or unset if it had none, so later tests in the process see the zone they
    // started with; EXPECT_EQ doesn't return early, so this always runs.
    if (before != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace mervosk::tools
