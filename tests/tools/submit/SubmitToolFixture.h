// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::submission {

/// Each test has a folder of its own; mervosk-submit runs in it, on the store db() when asked to, with its
/// history in a folder of the test's own (XDG_DATA_HOME), never the user's.
class SubmitToolFixture : public testing::Test {
protected:
    std::filesystem::path db() const { return m_dir.path() / "db1.mdb"; }
    std::filesystem::path historyFile() const { return m_data.path() / "Mervosk" / "history.sqlite"; }
    testsupport::ToolEnvironment toolEnvironment() const { return {{"XDG_DATA_HOME", m_data.path().string()}}; }
    /// `exe` (mervosk-submit unless told) with `args` exactly as given.
    testsupport::ToolResult runSubmit(const std::vector<std::string>& args,
                                      const std::function<void(pid_t)>& whileRunning = {},
                                      const std::filesystem::path& exe = MERVOSK_SUBMIT_PATH) const {
        return testsupport::runTool(exe, args, m_dir.path(), whileRunning, toolEnvironment());
    }
    /// mervosk-submit on db(): "--db FILE" comes before `args`.
    testsupport::ToolResult submit(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--db", db().string()});
        return runSubmit(args);
    }

    testsupport::TempFolder m_dir;
    testsupport::TempFolder m_data;
};

}  // namespace mervosk::submission
