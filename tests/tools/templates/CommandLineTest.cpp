// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/CommandLine.h"

#include <gtest/gtest.h>

#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

TEST(CommandLine, ReadsExport) {
    const CommandLine line = parseCommandLine({"export", "db1.mdb"});
    EXPECT_EQ(line.command, CommandLine::Command::Export);
    EXPECT_EQ(line.database, "db1.mdb");
}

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

TEST(CommandLine, DoubleDashLetsNamesStartWithADash) {
    const CommandLine line = parseCommandLine({"import", "--", "-t.txt", "--force"});
    EXPECT_EQ(line.textFile, "-t.txt");
    EXPECT_EQ(line.database, "--force");
    EXPECT_FALSE(line.force);
}

TEST(CommandLine, HelpWinsOverEverythingElse) {
    EXPECT_EQ(parseCommandLine({"--help"}).command, CommandLine::Command::Help);
    EXPECT_EQ(parseCommandLine({"export", "-h"}).command, CommandLine::Command::Help);
    EXPECT_EQ(parseCommandLine({"help"}).command, CommandLine::Command::Help);
}

}  // namespace
}  // namespace mervosk::tools
