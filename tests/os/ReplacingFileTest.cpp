// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/ReplacingFile.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::os {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// Directory order is unspecified, so the names are sorted before the tests compare them.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplacingFile, CommitCreatesTheFileForItsOwnerOnly) {
    testsupport::TempFolder folder;
    // The length constructor keeps the embedded NUL, so the test checks that all 9 bytes are
    // written exactly as given.
    const std::string bytes("new\0bytes", 9);
    ReplacingFile file(folder / "setup.exe", bytes);
    // Before commit there is already one entry in the folder, and it is not setup.exe, so the
    // bytes are held under another name until commit.
    EXPECT_EQ(entries(folder.path()).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "setup.exe"));
    file.commit();
    EXPECT_EQ(readFileBytes(folder / "setup.exe"), bytes);
    struct stat info {};
    ASSERT_EQ(stat((folder / "setup.exe").c_str(), &info), 0);
    // Only the permission bits are compared, and the created file must be readable and writable by
    // its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // After commit the folder holds only setup.exe, so the other entry did not outlive the commit.
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"setup.exe"});
}

TEST(ReplacingFile, ReplacesAnExistingFile) {
    testsupport::TempFolder folder;
    writeFileBytes(folder / "setup.exe", "old installer, longer than the new one");
    ReplacingFile file(folder / "setup.exe", "new");
    // The old contents stay readable under the target name until commit.
    EXPECT_EQ(readFileBytes(folder / "setup.exe"), "old installer, longer than the new one");
    file.commit();
    EXPECT_EQ(readFileBytes(folder / "setup.exe"), "new");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"setup.exe"});
}

TEST(ReplacingFile, WithoutCommitNothingChangesAndNothingIsLeft) {
    testsupport::TempFolder folder;
    writeFileBytes(folder / "setup.exe", "old");
    { ReplacingFile file(folder / "setup.exe", "new"); }
    EXPECT_EQ(readFileBytes(folder / "setup.exe"), "old");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"setup.exe"});
}

TEST(ReplacingFile, AMissingFolderIsAnError) {
    testsupport::TempFolder folder;
    // The error comes from the constructor, before any commit.
    EXPECT_THROW(ReplacingFile(folder / "missing" / "setup.exe", "x"), std::system_error);
}

TEST(ReplacingFile, ARelativeNameIsTakenFromTheWorkingFolder) {
    testsupport::TempFolder folder;
    const auto old = std::filesystem::current_path();
    // Both construction and commit happen while the temporary folder is the working folder. The
    // old folder is restored before the contents are checked.
    std::filesystem::current_path(folder.path());
    {
        ReplacingFile file("setup.exe", "here");
        file.commit();
    }
    std::filesystem::current_path(old);
    EXPECT_EQ(readFileBytes(folder / "setup.exe"), "here");
}

}  // namespace
}  // namespace mervosk::os
