// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"

namespace {

using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::TempFolder;

// Builds a server and lets it be destroyed as the function returns, then hands out its former
// address and port, so the harness's home-host requests go to a port this test no longer serves.
std::string refusedHostPort() {
    const ScriptedServer gone;
    return gone.address() + ":" + std::to_string(gone.port());
}

std::vector<std::string> lines(const std::string& text) {
    return mervosk::testsupport::outputLines(text);
}

// Reads the same steady clock whose milliseconds the harness prints after "closing", so the two
// readings taken in the two processes can be subtracted.
long long millisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Each test gets a fresh folder; `folder` is declared before `db`, and members are built in that
// order, so `db` can be made from it.
class ProgramEndTest : public testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path db = folder / "db1.mdb";

    // Every run gets the unreachable home host, the fixture's store and --print-boxes before the
    // test's own arguments, and it runs inside `folder`; `endedAt`, when given, is read just after
    // runTool returns.
    mervosk::testsupport::ToolResult runHarness(std::vector<std::string> arguments, long long* endedAt = nullptr) {
        // With no reachable home page, no version notice is printed, so stdout holds only what
        // each test causes.
        std::vector<std::string> all{"--home-host", refusedHostPort(), "--db", db.string(), "--print-boxes"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        auto result = mervosk::testsupport::runTool(MERVOSK_HARNESS_PATH, all, folder.path());
        if (endedAt != nullptr) {
            *endedAt = millisecondsNow();
        }
        return result;
    }
};

// The server never answers; without --settings the harness keeps every default, and only the first
// of the two addresses is ever requested while it hangs.
TEST_F(ProgramEndTest, ClosingWhileARequestHangsEndsTheProcessAtOnce) {
    ScriptedServer server;
    server.setDefaultReply(Script::silence());
    mervosk::submission::writeTemplateDb(db, {server.url("/hang"), server.url("/never")});
    long long endedAt = 0;
    const auto result = runHarness({"--submit", "x", "--close-after-ms", "1500"}, &endedAt);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = lines(result.out);
    ASSERT_EQ(out.size(), 1u) << result.out;  // no notice, no box of any kind
    // rfind with position 0 only matches at the start, so this is a prefix test.
    ASSERT_EQ(out[0].rfind("closing ", 0), 0u);
    // Skips the 8 characters of "closing " to read the printed milliseconds, e.g. "closing 91234"
    // gives 91234.
    const long long closedAt = std::stoll(out[0].substr(8));
    EXPECT_LT(endedAt - closedAt, 2000) << "the process lingered after its window closed";
    EXPECT_EQ(server.requests().size(), 1u);
}

// 40 hanging addresses with jobs=16 and a 60000 ms timeout: no request times out before the close
// at 2500 ms, so exactly 16 are open then and the other 24 are never sent.
TEST_F(ProgramEndTest, ClosingWhileSixteenWorkersHangEndsTheProcessAtOnce) {
    ScriptedServer server;
    server.setDefaultReply(Script::silence());
    std::vector<std::optional<std::string>> templates;
    for (int i = 0; i < 40; ++i) {
        templates.push_back(server.url("/hang" + std::to_string(i)));
    }
    mervosk::submission::writeTemplateDb(db, templates);
    const auto settings = folder / "Mervosk.conf";
    // The temporary stream is flushed and closed at the end of this statement, before the harness
    // reads the file.
    std::ofstream(settings) << "[submit]\njobs=16\ntimeoutMs=60000\n";
    long long endedAt = 0;
    const auto result =
        runHarness({"--settings", settings.string(), "--submit", "x", "--close-after-ms", "2500"}, &endedAt);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = lines(result.out);
    ASSERT_EQ(out.size(), 1u) << result.out;
    ASSERT_EQ(out[0].rfind("closing ", 0), 0u);
    const long long closedAt = std::stoll(out[0].substr(8));
    EXPECT_LT(endedAt - closedAt, 2000) << "the process lingered after its window closed";
    EXPECT_EQ(server.requests().size(), 16u) << "every worker was to be busy when the window closed";
}

// No store is written, so db1.mdb is missing; the box naming it comes first, and the later
// "closing" line shows the program kept running until its timer.
TEST_F(ProgramEndTest, MissingStoreIsReportedBeforeTheWindowAndTheProgramGoesOn) {
    const auto result = runHarness({"--close-after-ms", "200"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = lines(result.out);
    ASSERT_EQ(out.size(), 2u) << result.out;
    EXPECT_EQ(out[0].rfind("box\tMervoskV1.2\t", 0), 0u) << out[0];
    EXPECT_NE(out[0].find("db1.mdb"), std::string::npos) << out[0];
    EXPECT_EQ(out[1].rfind("closing ", 0), 0u);
}

// One address with the server's default reply; the finished run leaves two lines, its notice box
// and the closing line.
TEST_F(ProgramEndTest, FinishedRunShowsItsNoticeAndClosingEndsTheProgram) {
    ScriptedServer server;
    mervosk::submission::writeTemplateDb(db, {server.url("/a")});
    const auto result = runHarness({"--submit", "x", "--close-after-ms", "3000"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = lines(result.out);
    ASSERT_EQ(out.size(), 2u) << result.out;
    EXPECT_EQ(out[0], "box\t提示\t  全部外链已发布完成    ");
}

// Runs the tool directly because the home host must be this server; it gives the same page to
// every request, so /setup.bin also returns that HTML page.
TEST_F(ProgramEndTest, AnnouncedNewerVersionIsOfferedAndItsInstallerRequested) {
    ScriptedServer home;
    const std::string page =
        "<html><head><meta charset=\"utf-8\"></head><script>var app_ver = \"1.3\"; var app_text = \"有新版本\"; var "
        "app_url = \"" +
        home.url("/setup.bin") + "\";</script></html>";
    home.setDefaultReply(Script::ok(page));
    mervosk::submission::writeTemplateDb(db, {});
    const auto result =
        mervosk::testsupport::runTool(MERVOSK_HARNESS_PATH,
                                      {"--home-host", home.address() + ":" + std::to_string(home.port()), "--db",
                                       db.string(), "--print-boxes", "--close-after-ms", "8000"},
                                      folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = lines(result.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "box\t发现新版本\t有新版本");
    bool probed = false;
    for (const auto& request : home.requests()) {
        // A request counts only if its bytes begin with that HEAD line; once true, probed stays
        // true.
        probed = probed || request.bytes.rfind("HEAD /setup.bin HTTP/1.1\r\n", 0) == 0;
    }
    EXPECT_TRUE(probed) << "the download window never asked for the installer's size";
    // Passes if setup.exe was never saved, or was saved without the owner's execute bit.
    EXPECT_FALSE(std::filesystem::exists(folder / "setup.exe") &&
                 (std::filesystem::status(folder / "setup.exe").permissions() & std::filesystem::perms::owner_exec) !=
                     std::filesystem::perms::none)
        << "an unsigned installer must never become runnable";
}

// The notice must appear once when the effective user is root and never otherwise.
TEST_F(ProgramEndTest, RootTurnsTheBrowserSandboxOffAndSaysSoOnce) {
    mervosk::submission::writeTemplateDb(db, {});
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const auto result = runHarness({"--close-after-ms", "200"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string notice = "已关闭 Qt WebEngine 的沙盒";
    std::size_t count = 0;
    for (std::size_t at = result.err.find(notice); at != std::string::npos; at = result.err.find(notice, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, geteuid() == 0 ? 1u : 0u) << result.err;

    // setenv changes this test process's own environment, and the variable stays set after the
    // test ends.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    const auto chosen = runHarness({"--close-after-ms", "200"});
    EXPECT_EQ(chosen.err.find(notice), std::string::npos) << "the user's own choice needs no notice";
}

}  // namespace
