// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/TemplateLines.h"

#include <gtest/gtest.h>

#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// Tests splitTemplateLines, which turns the bytes of a list file into template texts, and
// isValidUtf8, the strict check it applies to each line. Each LinesCase pairs file content with
// the templates it should give and the number of empty lines dropped, and the name passed to
// splitTemplateLines is what its error message quotes.
struct LinesCase {
    const char* name;
    std::string content;
    std::vector<std::string> templates;
    // Counts only lines that are completely empty; a line of spaces is a template.
    std::size_t emptySkipped;
};

class TemplateLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(TemplateLinesTest, SplitsIntoTemplates) {
    const TemplateLines lines = splitTemplateLines(GetParam().content, "t.txt");
    EXPECT_EQ(lines.templates, GetParam().templates);
    EXPECT_EQ(lines.emptyLinesSkipped, GetParam().emptySkipped);
}

// EmptyLinesSkipped traced: two empty lines at the start, one CRLF empty line between a and b and
// one after b make 4, and the final line end adds no empty line of its own.
INSTANTIATE_TEST_SUITE_P(Files, TemplateLinesTest,
                         testing::Values(LinesCase{"Empty", "", {}, 0}, LinesCase{"LineFeeds", "a\nb\n", {"a", "b"}, 0},
                                         LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}, 0},
                                         LinesCase{"NoFinalLineEnd", "a\nb", {"a", "b"}, 0},
                                         LinesCase{"Bom",
                                                   "\xEF\xBB\xBF"
                                                   "a\n",
                                                   {"a"},
                                                   0},
                                         LinesCase{"EmptyLinesSkipped", "\n\na\r\n\r\nb\n\n", {"a", "b"}, 4},
                                         LinesCase{"SpacesKept", "  a b  \n \n", {"  a b  ", " "}, 0},
                                         LinesCase{"ChineseAndPlaceholder",
                                                   "http://例子.example.com/?q=@#$@#$\n",
                                                   {"http://例子.example.com/?q=@#$@#$"},
                                                   0},
                                         LinesCase{"BomOnly", "\xEF\xBB\xBF", {}, 0}),
                         [](const testing::TestParamInfo<LinesCase>& p) { return std::string(p.param.name); });

TEST(TemplateLines, InvalidUtf8NamesFileAndLine) {
    try {
        splitTemplateLines("ok\n\nbad \xB3\xC9\xB9\xA6\n", "list.txt");  // GBK, not UTF-8
        FAIL() << "accepted";
    } catch (const ToolError& e) {
        EXPECT_STREQ(e.what(), "list.txt 第 3 行不是有效的 UTF-8 文本（文件须为 UTF-8 编码）");
    }
}

// A four-byte sequence is accepted; overlong forms, surrogates, code points above U+10FFFF, cut
// sequences and stray continuation bytes are all refused.
TEST(TemplateLines, Utf8IsCheckedStrictly) {
    EXPECT_TRUE(isValidUtf8("aé中\xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(isValidUtf8("\xE0\x80\xAF"));      // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(isValidUtf8("\xE4\xB8"));          // cut short
    // A continuation byte with no lead byte.
    EXPECT_FALSE(isValidUtf8("\x80"));
}

}  // namespace
}  // namespace mervosk::tools
