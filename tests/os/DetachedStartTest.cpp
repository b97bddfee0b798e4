// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/os/DetachedStart.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::os {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// Waits for a file a started program writes; the program runs on its own, so polling is the only way.
bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // The deadline is set on the steady clock, so changes to the wall clock cannot shorten or
    // stretch the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // The check runs every 10 ms until the file exists or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The result keeps the permission bits together with setuid, setgid and sticky (07777). A failed
// stat is reported through EXPECT and returns the zeroed mode.
mode_t modeOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// For each test, the fixture moves the working folder into a fresh temporary folder and moves back
// in TearDown, so relative names such as "./setup.exe" land inside that folder.
class DetachedStartTest : public testing::Test {
protected:
    void SetUp() override {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
    }
    void TearDown() override { std::filesystem::current_path(m_oldFolder); }

    void writeScript(const std::filesystem::path& file, const std::string& body, mode_t mode = 0700) {
        // The body runs under /bin/sh and ends with exit. The chmod mode decides whether the file
        // may be executed.
        writeFileBytes(file, "#!/bin/sh\n" + body + "\nexit\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_oldFolder;
};

TEST_F(DetachedStartTest, StartsTheFileInTheWorkingFolderByItsPath) {
    // The script writes to ran.tmp and then renames it, so waitForFile sees "ran" only once its
    // contents are complete.
    writeScript("setup.exe", "pwd -P > ran.tmp && mv ran.tmp ran");
    startDetached("./setup.exe", "setup.exe");
    ASSERT_TRUE(waitForFile(m_folder / "ran"));
    // pwd -P resolves symlinks, so the expected value is the canonical form of the temporary
    // folder's path.
    EXPECT_EQ(readFileBytes(m_folder / "ran"), std::filesystem::canonical(m_folder.path()).string() + "\n");
}

TEST_F(DetachedStartTest, NeverLooksTheNameUpOnPath) {
    testsupport::TempFolder onPath;
    // Only the folder put on PATH holds a setup.exe. The working folder has none, so finding the
    // file by its bare name would take a PATH search.
    writeScript(onPath / "setup.exe", "echo from-path > \"" + (m_folder / "wrong").string() + "\"");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (onPath.path().string() + ":" + oldPath).c_str(), 1);
    EXPECT_THROW(startDetached("setup.exe", "setup.exe"), std::system_error);
    // PATH is restored before the later steps, so nothing after this depends on the changed search
    // path.
    setenv("PATH", oldPath.c_str(), 1);
    // Had PATH been searched, the other program would have written its file by now or soon.
    writeScript("probe", "touch probed");
    startDetached("./probe", "probe");
    ASSERT_TRUE(waitForFile(m_folder / "probed"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "wrong"));
}

TEST_F(DetachedStartTest, DoesNotWaitForTheProgram) {
    // The program cannot end before the test lets it, so returning at all shows it was not waited for.
    writeScript("setup.exe", "while [ ! -e go ]; do sleep 0.02; done\ntouch done");
    startDetached("./setup.exe", "setup.exe");
    // The script loops until "go" exists, so "done" cannot exist yet when startDetached has
    // returned.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "done"));
    writeFileBytes(m_folder / "go", "");
    EXPECT_TRUE(waitForFile(m_folder / "done"));
}

TEST_F(DetachedStartTest, RunsInASessionOfItsOwn) {
    // Field 6 of /proc/<pid>/stat is the session ID of the shell running the script.
    writeScript("setup.exe", "cut -d' ' -f6 /proc/$$/stat > session.tmp && mv session.tmp session");
    startDetached("./setup.exe", "setup.exe");
    ASSERT_TRUE(waitForFile(m_folder / "session"));
    // The program's session ID has to differ from the test process's own session.
    EXPECT_NE(std::stol(readFileBytes(m_folder / "session")), static_cast<long>(getsid(0)));
}

TEST_F(DetachedStartTest, AFileThatCannotRunIsAnError) {
    EXPECT_THROW(startDetached("./missing.exe", "missing.exe"), std::system_error);
    // With mode 0600 the script has no execute bit, so starting it must fail like a missing file.
    writeScript("plain.exe", "touch ran", 0600);
    EXPECT_THROW(startDetached("./plain.exe", "plain.exe"), std::system_error);
}

struct ModeCase {
    const char* name;
    mode_t before;
    mode_t after;
};

// gtest prints each case by its name instead of by raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeExecutable : public DetachedStartTest, public testing::WithParamInterface<ModeCase> {};

// makeExecutable adds an execute bit for each class that has read, for example 0640 becoming 0750.
// A mode that already has those bits is left as it was.
TEST_P(MakeExecutable, AddsExecuteWhereReadIs) {
    writeFileBytes(m_folder / "setup.exe", "x");
    ASSERT_EQ(chmod((m_folder / "setup.exe").c_str(), GetParam().before), 0);
    makeExecutable(m_folder / "setup.exe");
    EXPECT_EQ(modeOf(m_folder / "setup.exe"), GetParam().after);
}

// The third argument names each instance by its case name, for example
// Modes/MakeExecutable.AddsExecuteWhereReadIs/Group.
INSTANTIATE_TEST_SUITE_P(Modes, MakeExecutable,
                         testing::Values(ModeCase{"OwnerOnly", 0600, 0700}, ModeCase{"Everyone", 0644, 0755},
                                         ModeCase{"Group", 0640, 0750}, ModeCase{"AlreadyExecutable", 0755, 0755}),
                         [](const testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

TEST_F(DetachedStartTest, MakeExecutableOfAMissingFileIsAnError) {
    // Besides running a file, makeExecutable also reports a missing path as a system_error.
    EXPECT_THROW(makeExecutable(m_folder / "missing.exe"), std::system_error);
}

}  // namespace
}  // namespace mervosk::os
