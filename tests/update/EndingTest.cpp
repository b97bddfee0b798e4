// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// How the program ends, seen from outside: the download window in a child process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/crypto/SignedInstaller.h"
#include "platform/crypto/SigningKey.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/update/Installers.h"

namespace mervosk::update {
namespace {

using testsupport::getReply;
using testsupport::headReply;
using testsupport::readFileBytes;
using testsupport::Script;

// The upper limit, in milliseconds, for each wait on the child process or the server.
constexpr int kWaitMs = 20000;

/// The child has ended; it stays to be reaped by runTool.
bool waitForExit(pid_t child, int limitMs) {
    // Polls through QTest::qWaitFor, so events keep being processed meanwhile. WNOWAIT leaves the
    // ended child unreaped, so runTool can still collect its exit status.
    return QTest::qWaitFor(
        [child] {
            // Zeroed because, with WNOHANG, waitid returns 0 and leaves si_pid at 0 while the
            // child is still running. That is why the check also compares si_pid.
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == child;
        },
        limitMs);
}

class EndingTest : public testing::Test {
protected:
    // Starts the host with the hex public key and the server URL, then any extra flags, in the
    // temporary folder. meanwhile runs while the child is alive. If the child has not ended
    // kWaitMs after that, the test fails and the child is killed so that runTool can return.
    testsupport::ToolResult runHost(const std::vector<std::string>& extra,
                                    const std::function<void(pid_t)>& meanwhile) {
        std::vector<std::string> arguments{crypto::toHex(m_key.publicKey()), m_server.url("/setup.exe")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return testsupport::runTool(MERVOSK_DOWNLOAD_HOST_EXE, arguments, m_folder.path(), [&](pid_t child) {
            meanwhile(child);
            if (!waitForExit(child, kWaitMs)) {
                ADD_FAILURE() << "the program did not end";
                kill(child, SIGKILL);
            }
        });
    }
    // The folder's entry names, sorted, so they can be compared with a fixed list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A new key per test: it signs the installer, and its public half goes to the host as hex.
    crypto::SigningKey m_key = crypto::SigningKey::generate();
    testsupport::TempFolder m_folder;
    testsupport::ScriptedServer m_server;
};

TEST_F(EndingTest, AValidInstallerRunsAndTheProgramEndsAboutOneSecondLater) {
    const std::string installer = crypto::signInstaller(testsupport::installerScript(), m_key);
    m_server.addReply(headReply(installer.size()));
    m_server.addReply(getReply(installer));
    qint64 started = -1;
    qint64 ended = -1;
    const auto result = runHost({}, [&](pid_t child) {
        QElapsedTimer clock;
        clock.start();
        // The installer script writes the marker under a temporary name and renames it, so the
        // marker appearing means the installer ran.
        if (QTest::qWaitFor([&] { return std::filesystem::exists(m_folder / testsupport::kInstallerMarker); },
                            kWaitMs)) {
            started = clock.elapsed();
        }
        if (waitForExit(child, kWaitMs)) {
            ended = clock.elapsed();
        }
    });
    ASSERT_GE(started, 0) << result.err;
    ASSERT_GE(ended, 0);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The end is expected about a second after the installer starts, accepted anywhere between 500
    // and 3000 ms.
    EXPECT_GE(ended - started, 500);
    EXPECT_LE(ended - started, 3000);
    EXPECT_EQ(result.err.find("main window closed"), std::string::npos) << result.err;
    // The saved setup.exe must be byte for byte the signed installer the server sent.
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), installer);
}

TEST_F(EndingTest, CancelMidTransferEndsAtOnceAndSavesNothing) {
    // The body never completes; only Cancel can end the program.
    m_server.addReply(headReply(100000));
    // The reply promises 100000 bytes but sends 1000 and then holds the connection, so the
    // download never finishes on its own.
    m_server.addReply(
        Script().send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x')).hold());
    qint64 afterRequest = -1;
    const auto result = runHost({"--cancel-on-progress"}, [&](pid_t child) {
        // Two requests mean the size probe and the download have both arrived. The end is timed
        // from that point.
        ASSERT_TRUE(m_server.waitForRequests(2, std::chrono::milliseconds(kWaitMs)));
        QElapsedTimer clock;
        clock.start();
        if (waitForExit(child, kWaitMs)) {
            afterRequest = clock.elapsed();
        }
    });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("cancel"), std::string::npos) << result.err;
    ASSERT_GE(afterRequest, 0);
    EXPECT_LT(afterRequest, 3000);
    // An empty folder means no partial setup.exe was left behind.
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(EndingTest, CancelWhileTheServerIsSilentEndsAtOnce) {
    // No time limits: the probe would wait for ever.
    m_server.setDefaultReply(Script::silence());
    qint64 afterCancel = -1;
    // --cancel-on-file names a file in the working folder whose appearance triggers Cancel.
    const auto result = runHost({"--cancel-on-file", "cancel-now"}, [&](pid_t child) {
        // One request means the size probe is waiting on the silent server when the trigger file
        // is written.
        ASSERT_TRUE(m_server.waitForRequests(1, std::chrono::milliseconds(kWaitMs)));
        testsupport::writeFileBytes(m_folder / "cancel-now", "");
        QElapsedTimer clock;
        clock.start();
        if (waitForExit(child, kWaitMs)) {
            afterCancel = clock.elapsed();
        }
    });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_GE(afterCancel, 0);
    EXPECT_LT(afterCancel, 3000);
    // Only the trigger file the test wrote remains, so nothing was downloaded.
    EXPECT_EQ(entries(), std::vector<std::string>{"cancel-now"});
}

}  // namespace
}  // namespace mervosk::update
