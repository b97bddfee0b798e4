// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::submission {

/// Each test has a folder of its own; mervosk-submit runs in it, on the store db() when asked to.
class SubmitToolFixture : public testing::Test {
protected:
    std::filesystem::path db() const { return m_dir.path() / "db1.mdb"; }
    /// mervosk-submit with `args` exactly as given.
    testsupport::ToolResult runSubmit(const std::vector<std::string>& args) const {
        return testsupport::runTool(MERVOSK_SUBMIT_PATH, args, m_dir.path());
    }
    /// mervosk-submit on db(): "--db FILE" comes before `args`.
    testsupport::ToolResult submit(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--db", db().string()});
        return runSubmit(args);
    }

    testsupport::TempFolder m_dir;
};

}  // namespace mervosk::submission
