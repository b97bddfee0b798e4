// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/CommandLine.h"

#include <gtest/gtest.h>

#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// parseCommandLine takes the arguments without the program name, starting at the command word.
TEST(CommandLine, ReadsExport) {
    const CommandLine line = parseCommandLine({"export", "db1.mdb"});
    EXPECT_EQ(line.command, CommandLine::Command::Export);
    EXPECT_EQ(line.database, "db1.mdb");
}

// --force and its short form -f are accepted before the command, after it, or at the end.
TEST(CommandLine, ReadsImportWithForceAnywhere) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"import", "--force", "t.txt", "db1.mdb"},
                                                                       {"--force", "import", "t.txt", "db1.mdb"},
                                                                       {"import", "t.txt", "db1.mdb", "-f"}}) {
        const CommandLine line = parseCommandLine(arguments);
        EXPECT_EQ(line.command, CommandLine::Command::Import);
        EXPECT_EQ(line.textFile, "t.txt");
        EXPECT_EQ(line.database, "db1.mdb");
        EXPECT_TRUE(line.force);
    }
}

// After "--" every argument is a name. "--force" becomes the database, and force stays false.
TEST(CommandLine, DoubleDashLetsNamesStartWithADash) {
    const CommandLine line = parseCommandLine({"import", "--", "-t.txt", "--force"});
    EXPECT_EQ(line.textFile, "-t.txt");
    EXPECT_EQ(line.database, "--force");
    EXPECT_FALSE(line.force);
}

// --help, -h after a command, and the bare word help all select Help.
TEST(CommandLine, HelpWinsOverEverythingElse) {
    EXPECT_EQ(parseCommandLine({"--help"}).command, CommandLine::Command::Help);
    EXPECT_EQ(parseCommandLine({"export", "-h"}).command, CommandLine::Command::Help);
    EXPECT_EQ(parseCommandLine({"help"}).command, CommandLine::Command::Help);
}

// --placeholder takes its value either from the next argument or after "=".
TEST(CommandLine, ReadsTheListOptions) {
    const CommandLine line =
        parseCommandLine({"import", "--placeholder", "[DOMAIN]", "--unique", "--append", "list.json", "db1.mdb"});
    EXPECT_EQ(line.command, CommandLine::Command::Import);
    EXPECT_EQ(line.placeholder, "[DOMAIN]");
    EXPECT_TRUE(line.unique);
    EXPECT_TRUE(line.append);
    EXPECT_FALSE(line.force);
    EXPECT_EQ(line.textFile, "list.json");

    const CommandLine exported = parseCommandLine({"export", "--json", "--placeholder={domain}", "db1.mdb"});
    EXPECT_EQ(exported.command, CommandLine::Command::Export);
    EXPECT_TRUE(exported.json);
    EXPECT_EQ(exported.placeholder, "{domain}");
}

// The argument after --placeholder is always its value, even when it starts with a dash.
TEST(CommandLine, PlaceholderMayStartWithADash) {
    EXPECT_EQ(parseCommandLine({"import", "--placeholder", "-D-", "t.txt", "db1.mdb"}).placeholder, "-D-");
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineRefusalTest : public testing::TestWithParam<RefusedCase> {};

// Each refused line throws UsageError rather than returning a CommandLine.
TEST_P(CommandLineRefusalTest, IsAUsageError) {
    EXPECT_THROW(parseCommandLine(GetParam().arguments), UsageError);
}

// The refusals: --append with --force; --json on import; --unique and --append on export;
// --placeholder with no value, with an empty value, with a line break, or with bytes that are not
// UTF-8; and --placeholder given twice.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRefusalTest,
    testing::Values(RefusedCase{"AppendWithForce", {"import", "--append", "--force", "t.txt", "db1.mdb"}},
                    RefusedCase{"JsonForImport", {"import", "--json", "t.txt", "db1.mdb"}},
                    RefusedCase{"UniqueForExport", {"export", "--unique", "db1.mdb"}},
                    RefusedCase{"AppendForExport", {"export", "--append", "db1.mdb"}},
                    RefusedCase{"PlaceholderWithoutText", {"import", "t.txt", "db1.mdb", "--placeholder"}},
                    RefusedCase{"EmptyPlaceholder", {"import", "--placeholder=", "t.txt", "db1.mdb"}},
                    RefusedCase{"PlaceholderWithALineBreak", {"import", "--placeholder", "a\nb", "t.txt", "db1.mdb"}},
                    RefusedCase{"PlaceholderNotUtf8", {"import", "--placeholder", "\xB3\xC9", "t.txt", "db1.mdb"}},
                    RefusedCase{"PlaceholderTwice",
                                {"import", "--placeholder", "a", "--placeholder", "b", "t.txt", "db1.mdb"}}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::tools
