// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/db/fixture/Jet3Fixture.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::tools {
namespace {

// An Access 97 store of Chinese templates is exported as plain lines with no warnings. The
// expected output puts the written templates in reverse order, matching the descending-id run
// order seen in the other export tests.
TEST(Jet3Export, PrintsAChineseAccess97StoreInRunOrder) {
    testsupport::TempFolder folder;
    testsupport::writeChineseJet3Store(folder / "db1.mdb");
    const auto exported = testsupport::runTool(MERVOSK_TEMPLATES_EXE, {"export", "db1.mdb"}, folder.path());
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    const std::vector<std::string> written = testsupport::chineseTemplates();
    EXPECT_EQ(exported.out, written[2] + "\n" + written[1] + "\n" + written[0] + "\n");
    EXPECT_EQ(exported.err, "");
}

}  // namespace
}  // namespace mervosk::tools
