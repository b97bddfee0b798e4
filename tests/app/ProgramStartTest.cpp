// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"

namespace {

using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::TempFolder;

// The program's start-up makes its own controls known to screen readers before the window shows.
TEST(ProgramStart, OwnControlsAreReadAsWhatTheyAre) {
    TempFolder folder;
    const auto db = folder / "db1.mdb";
    mervosk::submission::writeTemplateDb(db, {});
    // The block ends `gone`'s life before the run, so `home` names a port the test no longer
    // serves.
    std::string home;
    {
        const ScriptedServer gone;
        home = gone.address() + ":" + std::to_string(gone.port());
    }
    // "--close-after-ms 0" closes the window as soon as the event loop runs its timer after
    // showing it.
    const auto result = mervosk::testsupport::runTool(
        MERVOSK_HARNESS_PATH,
        {"--home-host", home, "--db", db.string(), "--print-boxes", "--print-roles", "--close-after-ms", "0"},
        folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> out = mervosk::testsupport::outputLines(result.out);
    ASSERT_GE(out.size(), 3u) << result.out;
    // The three role lines come in the order the harness prints its controls: stat1, lbl3, lbl5.
    EXPECT_EQ(out[0], "role stat1 statusbar");
    EXPECT_EQ(out[1], "role lbl3 link");
    EXPECT_EQ(out[2], "role lbl5 link");
}

// Qt's own texts (dialogs, standard buttons, edit menus) speak the program's language.
TEST(ProgramStart, QtsOwnTextsAreInChinese) {
    TempFolder folder;
    const auto db = folder / "db1.mdb";
    mervosk::submission::writeTemplateDb(db, {});
    const auto result = mervosk::testsupport::runTool(
        MERVOSK_HARNESS_PATH, {"--db", db.string(), "--print-boxes", "--print-qt-texts", "--close-after-ms", "0"},
        folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> texts;
    for (const std::string& line : mervosk::testsupport::outputLines(result.out)) {
        // Keeps only the qt-text lines and drops their 8-character "qt-text " prefix, leaving
        // CONTEXT|TEXT|SHOWN.
        if (line.rfind("qt-text ", 0) == 0) {
            texts.push_back(line.substr(8));
        }
    }
    // Same three texts and order as the harness asks for; the third field is what
    // QCoreApplication::translate returned.
    EXPECT_EQ(texts, (std::vector<std::string>{"QPlatformTheme|Cancel|取消", "QFileDialog|Look in:|查找范围：",
                                               "QWidgetTextControl|&Copy|复制(&C)"}))
        << result.out;
}

}  // namespace
