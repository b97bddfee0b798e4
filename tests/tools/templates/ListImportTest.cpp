// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files/TempFolder.h"
#include "tests/tools/templates/TemplatesToolFixture.h"

namespace mervosk::tools {
namespace {

using testsupport::writeFileBytes;

// A list file, the import options, and the templates a run should walk afterwards, in order.
struct ListCase {
    const char* name;
    std::string content;
    std::vector<std::string> options;
    std::vector<std::string> walked;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class ListFileTest : public TemplatesToolTest, public testing::WithParamInterface<ListCase> {};

// The file name says nothing: every list is called list.txt.
TEST_P(ListFileTest, BecomesTheStoreARunWalks) {
    writeFileBytes(m_folder / "list.txt", GetParam().content);
    const auto imported = runImport(GetParam().options, "list.txt", "db1.mdb");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // walk returns the templates in the order a run visits them.
    EXPECT_EQ(walk("db1.mdb"), GetParam().walked);
}

// A leading BOM or whitespace still marks JSON, but a leading brace does not. A surrogate pair
// becomes one character, and JSON empty strings are kept. Markers match case-sensitively, scanning
// left to right without overlap. "a%%%b" with %% replaces the first two % signs and leaves the
// third. {domain} inside {{domain}} leaves the outer braces. The marker @#$ turns each half of
// @#$@#$ into a whole placeholder.
INSTANTIATE_TEST_SUITE_P(
    Files, ListFileTest,
    testing::Values(
        ListCase{"TextLines",
                 "http://a.test/?q=@#$@#$\nhttp://b.test/\n",
                 {},
                 {"http://a.test/?q=@#$@#$", "http://b.test/"}},
        ListCase{"JsonArray",
                 R"(["http://a.test/?q=@#$@#$", "http://b.test/"])",
                 {},
                 {"http://a.test/?q=@#$@#$", "http://b.test/"}},
        ListCase{"JsonOverSeveralLinesWithBom",
                 "\xEF\xBB\xBF \r\n\t[\n  \"a/@#$@#$\" ,\n  \"b\"\n]\n",
                 {},
                 {"a/@#$@#$", "b"}},
        ListCase{"JsonEscapesAndNonBmp",
                 R"(["q=\"x\"\\\/\t\u4e2d\ud83d\ude00/@#$@#$", "😀 直接写的"])",
                 {},
                 {"q=\"x\"\\/\t中😀/@#$@#$", "😀 直接写的"}},
        ListCase{"JsonEmptyStringKept", R"(["", "a/@#$@#$"])", {}, {"", "a/@#$@#$"}},
        ListCase{"EmptyArray", "[]", {}, {}},
        ListCase{"BracketMarkerFromABrowserTool",
                 R"(["http://a.test/?u=[DOMAIN]&v=[DOMAIN]", "http://b.test/[DOMAIN]"])",
                 {"--placeholder", "[DOMAIN]"},
                 {"http://a.test/?u=@#$@#$&v=@#$@#$", "http://b.test/@#$@#$"}},
        ListCase{"MarkerIsCaseSensitive",
                 R"(["a/{domain}", "b/{DOMAIN}"])",
                 {"--placeholder", "{domain}"},
                 {"a/@#$@#$", "b/{DOMAIN}"}},
        ListCase{"PercentMarkerInTextLines",
                 "%domain%.example.net/x\n",
                 {"--placeholder=%domain%"},
                 {"@#$@#$.example.net/x"}},
        ListCase{"ShorterMarkerInsideALongerOne", R"(["a/{{domain}}"])", {"--placeholder", "{domain}"}, {"a/{@#$@#$}"}},
        ListCase{"LongerMarkerAmongBraces", R"(["a/{{{domain}}}"])", {"--placeholder", "{{domain}}"}, {"a/{@#$@#$}"}},
        ListCase{"MarkerThatIsAPrefixOfTheDomainMarker", "x/@#$@#$\n", {"--placeholder", "@#$"}, {"x/@#$@#$@#$@#$"}},
        ListCase{"OverlappingMarkersLeftToRight", "a%%%b/@#$@#$\n", {"--placeholder", "%%"}, {"a@#$@#$%b/@#$@#$"}},
        ListCase{"TemplatesWithoutAnyMarkerKept", "http://fixed.test/\n", {}, {"http://fixed.test/"}},
        ListCase{"BraceAtTheStartOfATextLine", "{x}.example.com/@#$@#$\n", {}, {"{x}.example.com/@#$@#$"}},
        ListCase{"RepeatsKeptWithoutUnique", "a\nb\na\n", {}, {"a", "b", "a"}}),
    [](const testing::TestParamInfo<ListCase>& p) { return std::string(p.param.name); });

// A list that must be refused, and text its error must contain.
struct BrokenCase {
    const char* name;
    std::string content;
    std::string errContains;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenJsonTest : public TemplatesToolTest, public testing::WithParamInterface<BrokenCase> {};

// A broken list exits 2 and names the file and the position of the first error. No store is
// created, so only list.json remains.
TEST_P(BrokenJsonTest, IsRefusedAtItsFirstFault) {
    writeFileBytes(m_folder / "list.json", GetParam().content);
    const auto result = run({"import", "list.json", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("list.json"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(GetParam().errContains), std::string::npos) << result.err;
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"list.json"});
}

// Positions are line and column, and columns count characters, not bytes. In ["中文", x], the x is
// column 8, because each Chinese character counts as one. A text line starting with "[" is read as
// JSON, so "[DOMAIN]" fails at column 2.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenJsonTest,
    testing::Values(BrokenCase{"NumberInTheArray", R"(["a", 1, "b"])", "第 1 行第 7 列是数字"},
                    BrokenCase{"NullOnALaterLine", "[\n  \"a\",\n  null\n]", "第 3 行第 3 列是空值 null"},
                    BrokenCase{"NestedArray", R"([["a"]])", "第 1 行第 2 列是数组"},
                    BrokenCase{"ObjectInTheArray", R"(["a", {"url": "b"}])", "第 1 行第 7 列是对象"},
                    BrokenCase{"ObjectInsteadOfAnArray", R"({"urls": ["a"]})", "第 1 行第 1 列是对象"},
                    BrokenCase{"CutOff", R"(["a", "b)", "意外结束"},
                    BrokenCase{"TrailingComma", R"(["a",])", "第 1 行第 6 列有误"},
                    BrokenCase{"BadEscape", R"(["a\x"])", "第 1 行"},
                    BrokenCase{"SomethingAfterTheArray", R"(["a"] ["b"])", "第 1 行第 7 列有误"},
                    BrokenCase{"ColumnsCountCharacters", R"(["中文", x])", "第 1 行第 8 列有误"},
                    BrokenCase{"NotUtf8", "[\"a\xB3\xC9\"]", "第 1 行第 4 列不是有效的 UTF-8"},
                    BrokenCase{"TextLineThatStartsWithABracket", "[DOMAIN].example.com/\n", "第 1 行第 2 列有误"}),
    [](const testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

// A list with no @#$@#$, the options, and the exact message expected for it.
struct MarkerCase {
    const char* name;
    std::string content;
    std::vector<std::string> options;
    std::string message;
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignMarkerTest : public TemplatesToolTest, public testing::WithParamInterface<MarkerCase> {};

// The refusal is one stderr line prefixed with the tool name, with nothing on stdout and no store
// written.
TEST_P(ForeignMarkerTest, IsRefusedNamingTheFix) {
    writeFileBytes(m_folder / "list.txt", GetParam().content);
    const auto result = runImport(GetParam().options, "list.txt", "db1.mdb");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "mervosk-templates：" + GetParam().message + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"list.txt"});
}

// Where no line holds @#$@#$, the message names the marker found, as it is written, and suggests
// the matching --placeholder. Double braces are named whole. If a --placeholder was given but is
// absent from the file, the message says so and proposes the found marker instead.
INSTANTIATE_TEST_SUITE_P(
    Files, ForeignMarkerTest,
    testing::Values(
        MarkerCase{"BracketsInJson",
                   R"(["http://a.test/?u=[DOMAIN]", "http://b.test/"])",
                   {},
                   "没有一行含有 @#$@#$；文件里用的是 [DOMAIN]，请加 --placeholder '[DOMAIN]'"},
        MarkerCase{"LowerCaseBrackets",
                   "http://b.test/\nhttp://a.test/[domain]\n",
                   {},
                   "没有一行含有 @#$@#$；文件里用的是 [domain]，请加 --placeholder '[domain]'"},
        MarkerCase{"Braces",
                   "http://a.test/{Domain}\n",
                   {},
                   "没有一行含有 @#$@#$；文件里用的是 {Domain}，请加 --placeholder '{Domain}'"},
        MarkerCase{"DoubleBracesNamedWhole",
                   "http://a.test/{{domain}}\n",
                   {},
                   "没有一行含有 @#$@#$；文件里用的是 {{domain}}，请加 --placeholder '{{domain}}'"},
        MarkerCase{"Percent",
                   "http://a.test/?s=%DOMAIN%\n",
                   {},
                   "没有一行含有 @#$@#$；文件里用的是 %DOMAIN%，请加 --placeholder '%DOMAIN%'"},
        MarkerCase{"WrongPlaceholderGiven",
                   R"(["http://a.test/{domain}"])",
                   {"--placeholder", "[DOMAIN]"},
                   "没有一行含有 @#$@#$（文件里没有 --placeholder 给出的 [DOMAIN]）；文件里用的是 {domain}，"
                   "请改用 --placeholder '{domain}'"},
        MarkerCase{"PlaceholderOfTheWrongCase",
                   R"(["http://a.test/[domain]"])",
                   {"--placeholder", "[DOMAIN]"},
                   "没有一行含有 @#$@#$（文件里没有 --placeholder 给出的 [DOMAIN]）；文件里用的是 [domain]，"
                   "请改用 --placeholder '[domain]'"}),
    [](const testing::TestParamInfo<MarkerCase>& p) { return std::string(p.param.name); });

// One line with @#$@#$ is enough for the import to go ahead. [DOMAIN] in the other line stays as
// written and counts as a template without the placeholder.
TEST_F(TemplatesToolTest, AnotherMarkerBesideTheDomainPlaceholderIsKept) {
    writeFileBytes(m_folder / "list.txt", "http://a.test/@#$@#$\nhttp://b.test/[DOMAIN]\n");
    const auto result = run({"import", "list.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "导入 2 条；跳过重复 0 条；其中 1 条不含占位符\n");
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"http://a.test/@#$@#$", "http://b.test/[DOMAIN]"}));
}

// --unique compares templates after the marker is replaced, so a/[DOMAIN] and a/@#$@#$ are equal
// and the first is kept. a/[domain] is not replaced, because case matters. This gives 4 imported
// and 3 skipped, with c and a/[domain] lacking the placeholder.
TEST_F(TemplatesToolTest, UniqueKeepsTheFirstOfEqualTemplatesAfterTheMarkerIsReplaced) {
    writeFileBytes(m_folder / "list.json",
                   R"(["a/[DOMAIN]", "b/[DOMAIN]", "a/@#$@#$", "c", "b/[DOMAIN]", "c", "a/[domain]"])");
    const auto result = run({"import", "--placeholder", "[DOMAIN]", "--unique", "list.json", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "导入 4 条；跳过重复 3 条；其中 2 条不含占位符\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(walk("db1.mdb"), (std::vector<std::string>{"a/@#$@#$", "b/@#$@#$", "c", "a/[domain]"}));
}

TEST_F(TemplatesToolTest, SummaryCountsTemplatesWithoutThePlaceholder) {
    writeFileBytes(m_folder / "list.txt", "a/@#$@#$\n\nhttp://fixed/\nb/@#$@#$\nhttp://fixed/\n");
    const auto result = run({"import", "list.txt", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "导入 4 条；跳过重复 0 条；其中 2 条不含占位符\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace mervosk::tools
