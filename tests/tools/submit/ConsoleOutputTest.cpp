// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "submission/RunSettings.h"
#include "tools/submit/ConsoleRunWindow.h"
#include "tools/submit/JsonText.h"
#include "tools/submit/SubmitOptions.h"

namespace mervosk::tools {
namespace {

// Tests the submit tool's console layer without running the tool. Covered are jsonString escaping
// and UTF-8 repair, ConsoleRunWindow's static tabLine/jsonLine formatting and its verdict summary,
// and parseSubmitOptions for the domain, flags, numeric ranges and refusal texts.
// ConsoleRunWindow's writing of rows to stdout and progress to stderr is also tested, through
// tmpfile streams. Each parameterized suite pairs a case struct with a PrintTo that prints only
// the case name, and a name generator, so failures and test names show that name.
struct JsonCase {
    const char* name;
    std::string input;
    std::string value;  ///< what a JSON reader takes the output for
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonStringTest : public testing::TestWithParam<JsonCase> {};

// The output must parse back as a JSON string equal to value. No byte of it may be below 0x20, so
// every control character must be escaped.
TEST_P(JsonStringTest, ReadsBackAsTheTextWithBrokenBytesReplaced) {
    const std::string json = jsonString(GetParam().input);
    const auto parsed = nlohmann::json::parse(json);  // throws on anything but valid UTF-8 JSON
    ASSERT_TRUE(parsed.is_string());
    EXPECT_EQ(parsed.get<std::string>(), GetParam().value);
    // 0x7f passes this check, so DEL may be written raw; only bytes below 0x20 must be escaped.
    for (const char c : json) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a raw control character would break the line";
    }
}

// The explicit length 12 keeps the embedded \x01, \x7f, \b and \f, and the length 3 keeps the NUL.
// The literal split after \x01 stops "e" from being read as part of the hex escape. The expected
// values show each byte of a broken sequence becomes its own U+FFFD: "\xE4\xB8" gives two, the
// surrogate "\xED\xA0\x80" three. A bad lead byte never swallows a following valid character:
// "\xE4成" keeps 成.
INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTest,
                         testing::Values(JsonCase{"Plain", "http://a.test/?q=1", "http://a.test/?q=1"},
                                         JsonCase{"QuoteAndBackslash", "a\"b\\c", "a\"b\\c"},
                                         JsonCase{"ControlCharacters",
                                                  std::string("a\tb\nc\rd\x01"
                                                              "e\x7f\b\f",
                                                              12),
                                                  std::string("a\tb\nc\rd\x01"
                                                              "e\x7f\b\f",
                                                              12)},
                                         JsonCase{"NulByte", std::string("a\0b", 3), std::string("a\0b", 3)},
                                         JsonCase{"ChineseKept", "成功", "成功"},
                                         JsonCase{"FourByteKept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                                         JsonCase{"InvalidByteReplaced", "a\xB3\xC9z", "a\uFFFD\uFFFDz"},
                                         JsonCase{"TruncatedSequenceReplaced", "a\xE4\xB8", "a\uFFFD\uFFFD"},
                                         JsonCase{"OverlongReplaced", "\xC0\xAF", "\uFFFD\uFFFD"},
                                         JsonCase{"SurrogateReplaced", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
                                         JsonCase{"AboveTheLastCodePointReplaced", "\xF4\x90\x80\x80z",
                                                  "\uFFFD\uFFFD\uFFFD\uFFFDz"},
                                         JsonCase{"BrokenBeforeAValidCharacter", "\xE4成", "\uFFFD成"}),
                         [](const testing::TestParamInfo<JsonCase>& p) { return std::string(p.param.name); });

// The documented line shows UTF-8 as it is and the usual short escapes.
TEST(JsonString, WritesUtf8AsItIsAndShortEscapes) {
    EXPECT_EQ(jsonString("成功 😀"), "\"成功 😀\"");
    EXPECT_EQ(jsonString("a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\"");
    EXPECT_EQ(jsonString(std::string("\x01", 1)), "\"\\u0001\"");
}

// Tabs and newlines inside a field are written as \t and \n, so each row stays one line of four
// tab-separated fields.
TEST(ConsoleLines, TabLineKeepsOneRowOnOneLine) {
    const submission::ResultRow row{7, "http://a.test/x\ty\nz", "失败", "HTTP 404"};
    EXPECT_EQ(ConsoleRunWindow::tabLine(row), "7\thttp://a.test/x\\ty\\nz\t失败\tHTTP 404");
}

// Keys come in the order seq, url, status, detail, with ": " and ", " separators. An empty detail
// is still written as "".
TEST(ConsoleLines, JsonLineHasTheFourFields) {
    const submission::ResultRow row{1, "http://a.test/\"", "成功", ""};
    EXPECT_EQ(ConsoleRunWindow::jsonLine(row),
              "{\"seq\": 1, \"url\": \"http://a.test/\\\"\", \"status\": \"成功\", \"detail\": \"\"}");
}

// An Unchecked verdict puts its failure text in the detail column when the row's detail is empty.
// Its flags column stays empty, and JSON gives noindex false and canonical null. In the summary,
// the failed row counts in no bucket, so two successes give 有链接 1 and 无法检查 1. The noindex on the
// Link row alone makes 可能不被收录 1. The OwnSite row adds 本站 between 无 and 无法检查.
TEST(ConsoleLines, AnUncheckedPageSaysWhyInTheDetailAndCountsApart) {
    submission::ResultRow row{3, "http://a.test/", "成功", ""};
    row.link = submission::LinkVerdict{.kind = submission::LinkVerdict::Kind::Unchecked, .failure = "页面经过压缩"};
    EXPECT_EQ(ConsoleRunWindow::tabLine(row, true), "3\thttp://a.test/\t成功\t页面经过压缩\t无法检查\t");
    EXPECT_EQ(ConsoleRunWindow::jsonLine(row, true),
              "{\"seq\": 3, \"url\": \"http://a.test/\", \"status\": \"成功\", \"detail\": \"页面经过压缩\", "
              "\"link\": \"无法检查\", \"noindex\": false, \"canonical\": null}");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ConsoleRunWindow window("d", false, out, err, false, true);
    window.AddResultRow(row);
    row.link = submission::LinkVerdict{.kind = submission::LinkVerdict::Kind::Link, .noindex = true};
    window.AddResultRow(row);
    window.AddResultRow({5, "http://b.test/", "失败", "HTTP 404"});
    EXPECT_EQ(window.verdictSummary(),
              "成功 2 条：有链接 1 条，nofollow 0 条，仅文字 0 条，无 0 条，无法检查 1 条，可能不被收录 1 条");
    row.link = submission::LinkVerdict{.kind = submission::LinkVerdict::Kind::OwnSite};
    window.AddResultRow(row);
    EXPECT_EQ(window.verdictSummary(),
              "成功 3 条：有链接 1 条，nofollow 0 条，仅文字 0 条，无 0 条，本站 1 条，"
              "无法检查 1 条，可能不被收录 1 条");
    std::fclose(out);
    std::fclose(err);
}

// tabFlags is the expected sixth tab column. robotsUnread defaults to false so only the last case
// sets it.
struct FlagsCase {
    const char* name;
    bool noindex;
    bool robots;
    std::optional<std::string> canonical;
    const char* tabFlags;
    const char* jsonTail;  ///< what follows "link" with --check-robots
    bool robotsUnread = false;
};

void PrintTo(const FlagsCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleFlagsTest : public testing::TestWithParam<FlagsCase> {};

TEST_P(ConsoleFlagsTest, ListsTheFlagsInTheirOrder) {
    const FlagsCase& c = GetParam();
    submission::ResultRow row{2, "http://a.test/", "成功", ""};
    row.link = submission::LinkVerdict{.kind = submission::LinkVerdict::Kind::Link,
                                       .noindex = c.noindex,
                                       .robotsDisallowed = c.robots,
                                       .robotsUnread = c.robotsUnread,
                                       .canonical = c.canonical};
    EXPECT_EQ(ConsoleRunWindow::tabLine(row, true), std::string("2\thttp://a.test/\t成功\t\t有链接\t") + c.tabFlags);
    // The third argument adds the "robots" key; the line without it is checked below.
    EXPECT_EQ(ConsoleRunWindow::jsonLine(row, true, true),
              std::string("{\"seq\": 2, \"url\": \"http://a.test/\", \"status\": \"成功\", \"detail\": \"\", "
                          "\"link\": \"有链接\", ") +
                  c.jsonTail + "}");
    // Without the robots.txt check there is no "robots" at all.
    EXPECT_EQ(ConsoleRunWindow::jsonLine(row, true).find("\"robots\""), std::string::npos);
}

// In RobotsUnread, robotsUnread puts "robots.txt 未读到" in the robots slot and null in JSON, even
// though robotsDisallowed is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleFlagsTest,
    testing::Values(
        FlagsCase{"None", false, false, std::nullopt, "", "\"noindex\": false, \"robots\": false, \"canonical\": null"},
        FlagsCase{"NoindexAndRobots", true, true, std::nullopt, "noindex,robots",
                  "\"noindex\": true, \"robots\": true, \"canonical\": null"},
        FlagsCase{"CanonicalAlone", false, false, "http://a.test/other?x=\"1\"", "canonical",
                  "\"noindex\": false, \"robots\": false, \"canonical\": \"http://a.test/other?x=\\\"1\\\"\""},
        FlagsCase{"AllThree", true, true, "http://b.test/", "noindex,robots,canonical",
                  "\"noindex\": true, \"robots\": true, \"canonical\": \"http://b.test/\""},
        // robots.txt not read in the row's time says neither yes nor no.
        FlagsCase{"RobotsUnread", true, false, "http://b.test/", "noindex,robots.txt 未读到,canonical",
                  "\"noindex\": true, \"robots\": null, \"canonical\": \"http://b.test/\"", true}),
    [](const testing::TestParamInfo<FlagsCase>& p) { return std::string(p.param.name); });

// An empty db means no --db was given, matching value_or("") in the test.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool valid;
    std::string domain;
    bool json;
    std::string db;
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(SubmitOptionsTest, ParsesOrRefuses) {
    const OptionsCase& c = GetParam();
    if (!c.valid) {
        EXPECT_THROW(parseSubmitOptions(c.args), UsageError);
        return;
    }
    const SubmitOptions options = parseSubmitOptions(c.args);
    EXPECT_EQ(options.domain, c.domain);
    EXPECT_EQ(options.json, c.json);
    EXPECT_EQ(options.dbFile.value_or(""), c.db);
}

// Parsing does not check the domain's text, so "" and " " pass. "--" ends options, which makes
// "-d" a domain. A second domain, an unknown option, --db with no following value and an empty
// --db= are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitOptionsTest,
    testing::Values(OptionsCase{"DomainOnly", {"d.com"}, true, "d.com", false, ""},
                    OptionsCase{"AllOptions", {"--json", "--db", "x y.mdb", "d.com"}, true, "d.com", true, "x y.mdb"},
                    OptionsCase{"DbWithEquals", {"--db=a.mdb", "d"}, true, "d", false, "a.mdb"},
                    OptionsCase{"OptionsAfterDomain", {"d", "--json"}, true, "d", true, ""},
                    OptionsCase{"EmptyDomainIsParsed", {""}, true, "", false, ""},
                    OptionsCase{"SpaceDomain", {" "}, true, " ", false, ""},
                    OptionsCase{"DashDomainAfterDoubleDash", {"--", "-d"}, true, "-d", false, ""},
                    OptionsCase{"NoDomain", {}, false, "", false, ""},
                    OptionsCase{"TwoDomains", {"a", "b"}, false, "", false, ""},
                    OptionsCase{"UnknownOption", {"--fast", "d"}, false, "", false, ""},
                    OptionsCase{"DbWithoutFile", {"d", "--db"}, false, "", false, ""},
                    OptionsCase{"DbEmpty", {"--db=", "d"}, false, "", false, ""}),
    [](const testing::TestParamInfo<OptionsCase>& p) { return std::string(p.param.name); });

// field is a pointer to a RunSettings member, so one test checks timeoutMs, rowTimeoutMs, jobs or
// maxRedirects.
struct NumberCase {
    const char* name;
    std::vector<std::string> args;
    int submission::RunSettings::*field;
    std::optional<int> value;  ///< nothing: refused
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitNumberOptionsTest : public testing::TestWithParam<NumberCase> {};

TEST_P(SubmitNumberOptionsTest, TakesOrRefusesTheNumber) {
    const NumberCase& c = GetParam();
    if (!c.value) {
        EXPECT_THROW(parseSubmitOptions(c.args), UsageError);
        return;
    }
    // .run.*c.field reads whichever RunSettings member the case names.
    EXPECT_EQ(parseSubmitOptions(c.args).run.*c.field, *c.value);
}

// Taken ranges: timeout 1 to 2147483647, default 5000; row timeout 0 to 2147483647, default 0;
// jobs 1 to 512, default 1; redirects 0 to 100, default 0. 2147483648 is one past the int maximum
// and is refused. A unit suffix such as "100ms" is refused too. After "--", "--timeout=1" is the
// domain, so the timeout stays 5000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitNumberOptionsTest,
    testing::Values(
        NumberCase{"TimeoutDefault", {"d"}, &submission::RunSettings::timeoutMs, 5000},
        NumberCase{"Timeout", {"--timeout", "250", "d"}, &submission::RunSettings::timeoutMs, 250},
        NumberCase{"TimeoutWithEquals", {"--timeout=1", "d"}, &submission::RunSettings::timeoutMs, 1},
        NumberCase{"TimeoutLargest", {"--timeout", "2147483647", "d"}, &submission::RunSettings::timeoutMs, 2147483647},
        NumberCase{"TimeoutZero", {"--timeout", "0", "d"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{
            "TimeoutTooLarge", {"--timeout", "2147483648", "d"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{"TimeoutNegative", {"--timeout", "-5", "d"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{"TimeoutWord", {"--timeout", "fast", "d"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{"TimeoutWithUnit", {"--timeout=100ms", "d"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{"TimeoutEmpty", {"--timeout=", "d"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{"TimeoutWithoutValue", {"d", "--timeout"}, &submission::RunSettings::timeoutMs, std::nullopt},
        NumberCase{"RowTimeoutOffByDefault", {"d"}, &submission::RunSettings::rowTimeoutMs, 0},
        NumberCase{"RowTimeout", {"--row-timeout", "30000", "d"}, &submission::RunSettings::rowTimeoutMs, 30000},
        NumberCase{"RowTimeoutZero", {"--row-timeout=0", "d"}, &submission::RunSettings::rowTimeoutMs, 0},
        NumberCase{
            "RowTimeoutNegative", {"--row-timeout", "-1", "d"}, &submission::RunSettings::rowTimeoutMs, std::nullopt},
        NumberCase{"JobsDefault", {"d"}, &submission::RunSettings::jobs, 1},
        NumberCase{"Jobs", {"--jobs", "16", "d"}, &submission::RunSettings::jobs, 16},
        NumberCase{"JobsWithEquals", {"d", "--jobs=64"}, &submission::RunSettings::jobs, 64},
        NumberCase{"JobsAtTheCap", {"--jobs", "512", "d"}, &submission::RunSettings::jobs, 512},
        NumberCase{"JobsZero", {"--jobs", "0", "d"}, &submission::RunSettings::jobs, std::nullopt},
        NumberCase{"JobsOverTheCap", {"--jobs", "513", "d"}, &submission::RunSettings::jobs, std::nullopt},
        NumberCase{"JobsWord", {"--jobs", "many", "d"}, &submission::RunSettings::jobs, std::nullopt},
        NumberCase{"JobsWithoutValue", {"d", "--jobs"}, &submission::RunSettings::jobs, std::nullopt},
        NumberCase{"RedirectsDefault", {"d"}, &submission::RunSettings::maxRedirects, 0},
        NumberCase{"Redirects", {"--max-redirects", "3", "d"}, &submission::RunSettings::maxRedirects, 3},
        NumberCase{"RedirectsZero", {"--max-redirects=0", "d"}, &submission::RunSettings::maxRedirects, 0},
        NumberCase{"RedirectsOverTheCap",
                   {"--max-redirects", "101", "d"},
                   &submission::RunSettings::maxRedirects,
                   std::nullopt},
        NumberCase{
            "RedirectsNegative", {"--max-redirects", "-1", "d"}, &submission::RunSettings::maxRedirects, std::nullopt},
        NumberCase{
            "TimeoutAfterDoubleDashIsADomain", {"--", "--timeout=1"}, &submission::RunSettings::timeoutMs, 5000}),
    [](const testing::TestParamInfo<NumberCase>& p) { return std::string(p.param.name); });

struct RefusalTextCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const RefusalTextCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitRefusalTextTest : public testing::TestWithParam<RefusalTextCase> {};

TEST_P(SubmitRefusalTextTest, NamesTheOptionAndItsRange) {
    // If parsing returns at all, FAIL reports "taken". Otherwise the message must match the
    // expected text exactly.
    try {
        parseSubmitOptions(GetParam().args);
        FAIL() << "taken";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Each message names the option, its range and the placeholder N or MS. The row timeout adds that
// 0 means no limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitRefusalTextTest,
    testing::Values(
        RefusalTextCase{"Jobs", {"--jobs", "513", "d"}, "--jobs 需要一个 1 到 512 之间的整数 N"},
        RefusalTextCase{"Redirects", {"--max-redirects=x", "d"}, "--max-redirects 需要一个 0 到 100 之间的整数 N"},
        RefusalTextCase{"Timeout", {"--timeout", "0", "d"}, "--timeout 需要一个 1 到 2147483647 之间的毫秒数 MS"},
        RefusalTextCase{"RowTimeout",
                        {"--row-timeout", "1s", "d"},
                        "--row-timeout 需要一个 0 到 2147483647 之间的毫秒数 MS（0 为不限）"}),
    [](const testing::TestParamInfo<RefusalTextCase>& p) { return std::string(p.param.name); });

// Each option sets the RunSettings field of the same name, checked by comparing whole structs. A
// bare domain yields a default-built RunSettings, so the defaults in the number cases are
// RunSettings' own defaults.
TEST(SubmitOptions, OptionsFillTheRunSettingsByName) {
    const SubmitOptions options = parseSubmitOptions({"--https", "--ca-file", "ca.pem", "--max-redirects", "7",
                                                      "--jobs=9", "--timeout", "250", "--check-links", "d"});
    EXPECT_EQ(
        options.run,
        (submission::RunSettings{
            .https = true, .caFile = "ca.pem", .maxRedirects = 7, .jobs = 9, .timeoutMs = 250, .checkLinks = true}));
    EXPECT_EQ(parseSubmitOptions({"d"}).run, submission::RunSettings{});
}

// The help is built from rangeText and kRunReadTimeoutMs, so changing a range or the default read
// timeout changes the text this test looks for.
TEST(SubmitOptions, HelpStatesTheRangesOfTheRules) {
    const std::string usage = kSubmitUsage;
    EXPECT_NE(usage.find("（" + submission::rangeText(submission::RunNumber::jobs) + "，默认 1）"), std::string::npos);
    EXPECT_NE(usage.find("默认 " + std::to_string(submission::kRunReadTimeoutMs) + "；不接受 0"), std::string::npos);
}

TEST(SubmitOptions, HelpNeedsNoDomain) {
    EXPECT_TRUE(parseSubmitOptions({"--help"}).help);
}

}  // namespace
}  // namespace mervosk::tools

namespace mervosk::tools {
namespace {

// Rewinds because the window wrote to the end. The positioning call also meets the C rule for
// reading after writing on an update stream.
std::string contentOf(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// With the terminal flag on, each progress text is written as "\r", the text and "\x1b[K" (erase
// to line end). Before a row, the line is cleared with "\r\x1b[K". The first row comes before any
// progress, so nothing is cleared then. The completion notice starts with "\n", ending the
// progress line rather than erasing it. Rows go only to stdout.
TEST(ConsoleRunWindow, ProgressIsRewrittenInPlaceAndClearedAroundRows) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ConsoleRunWindow window("d", false, out, err, true);
    window.AddResultRow({1, "http://a/", "成功", ""});
    window.SetProgressText("共条2记录，当前第1条");
    window.AddResultRow({2, "http://b/", "失败", "HTTP 500"});
    window.SetProgressText("共条2记录，当前第2条");
    window.showCompletionNotice("  全部外链已发布完成    ");
    EXPECT_EQ(contentOf(out), "1\thttp://a/\t成功\t\n2\thttp://b/\t失败\tHTTP 500\n");
    EXPECT_EQ(contentOf(err),
              "\r共条2记录，当前第1条\x1b[K\r\x1b[K\r共条2记录，当前第2条\x1b[K\n  全部外链已发布完成    \n");
    std::fclose(out);
    std::fclose(err);
}

// With the terminal flag off, progress writes nothing. The store error still reaches stderr as its
// own line, and storeFailed() turns true.
TEST(ConsoleRunWindow, NoProgressWhenStderrIsNoTerminal) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ConsoleRunWindow window("d", true, out, err, false);
    window.SetProgressText("共条1记录，当前第1条");
    window.showStoreError("找不到数据库文件：x");
    EXPECT_EQ(contentOf(err), "找不到数据库文件：x\n");
    EXPECT_TRUE(window.storeFailed());
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace mervosk::tools
