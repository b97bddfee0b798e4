// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "platform/crypto/SignedInstaller.h"
#include "platform/crypto/SigningKey.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/update/Installers.h"
#include "tests/update/WorkingFolder.h"
#include "update/U_download.h"

namespace mervosk::update {
namespace {

using namespace std::chrono_literals;
using testsupport::getReply;
using testsupport::headReply;
using testsupport::readFileBytes;
using testsupport::Script;
using testsupport::writeFileBytes;

// Upper bound in milliseconds for each wait on the thread, the timer or the marker file.
constexpr int kWaitMs = 10000;

// Each test serves scripted replies to one window and checks what reaches the working folder.
class DownloadTest : public testing::Test {
protected:
    // Resetting here runs before the member destructors, so the window goes before the server and
    // the folder.
    void TearDown() override {
        // Gone first: a download still waiting on the server must outlive its window harmlessly.
        m_window.reset();
    }

    /// What the announcement check does: show, address into edt1, click btn2.
    void handOff(const std::string& address) {
        // Same order the announcement check uses: show, address into edt1, then btn2.
        m_window->show();
        m_window->edt1->setText(QString::fromStdString(address));
        m_window->btn2->click();
        // Fails the calling test's helper call if btn2 did not start a download.
        ASSERT_TRUE(m_window->downloadHandedOff());
    }
    /// The download's body has ended, whichever way.
    bool bodyEnds() {
        // The download thread is gone once its body has ended, whether by success, stall, failure
        // or cancel.
        return QTest::qWaitFor([&] { return m_window->downloadThread() == nullptr; }, kWaitMs);
    }
    bool installerRan() {
        // Waits for the marker file whose appearance these tests take as the installer having run.
        return QTest::qWaitFor([&] { return std::filesystem::exists(m_folder / testsupport::kInstallerMarker); },
                               kWaitMs);
    }
    void serve(const std::string& signedFile) {
        // Queued in order: the HEAD probe with the length, then the GET with the body.
        m_server.addReply(headReply(signedFile.size()));
        m_server.addReply(getReply(signedFile));
    }
    // Signed with m_key, the key the window trusts.
    std::string validInstaller() const { return crypto::signInstaller(testsupport::installerScript(), m_key); }
    std::string url() const { return m_server.url("/setup.exe"); }
    /// Stalled: the window shown unchanged, no quit timer, the main window's place untouched.
    void expectStalledWith(int maximum, int position) {
        // The label keeps its downloading text, the quit timer is off, no end was requested, and
        // no installer ran.
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_EQ(m_window->lbl1->text(), "升级文件下载中...");
        EXPECT_EQ(m_window->pb1->maximum(), maximum);
        EXPECT_EQ(m_window->pb1->value(), position);
        EXPECT_FALSE(m_window->tmr1->isActive());
        EXPECT_FALSE(m_window->endRequested());
        EXPECT_FALSE(std::filesystem::exists(m_folder / testsupport::kInstallerMarker));
    }
    mode_t modeOf(const std::string& name) {
        // Masking with 0777 drops the file-type bits. For example, a regular file mode 0100700
        // yields 0700.
        struct stat info {};
        EXPECT_EQ(stat((m_folder / name).c_str(), &info), 0);
        return info.st_mode & 0777;
    }

    // Declared before m_window, whose initializer uses it, so it is built first.
    crypto::SigningKey m_key = crypto::SigningKey::generate();
    testsupport::WorkingFolder m_folder;
    testsupport::ScriptedServer m_server;
    // Rebuilt in some tests; TearDown resets it.
    std::unique_ptr<TFrm_download> m_window = std::make_unique<TFrm_download>(m_key.publicKey());
};

TEST_F(DownloadTest, ValidInstallerIsSavedStartedAndTheQuitTimerEnabled) {
    const std::string installer = validInstaller();
    serve(installer);
    handOff(url());
    ASSERT_TRUE(installerRan());
    // Either state passes, since the timer may already have fired and requested the end before the
    // first poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->tmr1->isActive() || m_window->endRequested(); }, kWaitMs));
    // The quit timer fires once a second.
    EXPECT_EQ(m_window->tmr1->interval(), 1000);
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), installer);
    // Saved as an owner-only executable.
    EXPECT_EQ(modeOf("setup.exe"), 0700u);
    EXPECT_EQ(m_window->pb1->maximum(), static_cast<int>(installer.size()));
    EXPECT_EQ(m_window->pb1->value(), static_cast<int>(installer.size()));

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The request line and the start of the next header of each request.
    EXPECT_EQ(requests[0].bytes.substr(0, 31), "HEAD /setup.exe HTTP/1.1\r\nConte");
    EXPECT_EQ(requests[1].bytes.substr(0, 30), "GET /setup.exe HTTP/1.1\r\nConte");
    // The connection is closed after the probe: the download comes on a new one.
    EXPECT_EQ(requests[0].connection, 0u);
    EXPECT_EQ(requests[1].connection, 1u);
    EXPECT_TRUE(m_server.waitForClientClose(0));
    EXPECT_TRUE(bodyEnds());
}

TEST_F(DownloadTest, AnExistingSetupExeIsReplaced) {
    writeFileBytes(m_folder / "setup.exe", std::string(5000, 'o'));
    const std::string installer = validInstaller();
    serve(installer);
    handOff(url());
    ASSERT_TRUE(installerRan());
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), installer);
    EXPECT_TRUE(bodyEnds());
    // Only the replaced file and the marker remain, with no temporary file left behind.
    EXPECT_EQ(m_folder.entries(), (std::vector<std::string>{testsupport::kInstallerMarker, "setup.exe"}));
}

// A zero length is usable: the download goes ahead, and the bar keeps a maximum of 0.
TEST_F(DownloadTest, ContentLengthZeroStillDownloads) {
    const std::string installer = validInstaller();
    m_server.addReply(headReply(0));
    m_server.addReply(getReply(installer));
    handOff(url());
    ASSERT_TRUE(installerRan());
    EXPECT_EQ(m_window->pb1->maximum(), 0);
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), installer);
}

// The probe's Set-Cookie is sent back on the GET; the probe itself carries no cookie.
TEST_F(DownloadTest, TheProbesCookiesGoWithTheDownload) {
    const std::string installer = validInstaller();
    m_server.addReply(
        headReply("Set-Cookie: ticket=abc; Path=/\r\nContent-Length: " + std::to_string(installer.size()) + "\r\n"));
    m_server.addReply(getReply(installer));
    handOff(url());
    ASSERT_TRUE(installerRan());
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].bytes.find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].bytes.find("\r\nCookie: ticket=abc\r\n"), std::string::npos) << requests[1].bytes;
}

// The pauses keep each piece separate: 10 bytes, then 40 more, then the rest, so the bar moves to
// 10, 50 and the full size.
TEST_F(DownloadTest, TheBarFollowsEveryPieceAndEndsFull) {
    const std::string installer = validInstaller();
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.size()) + "\r\n\r\n";
    m_server.addReply(headReply(installer.size()));
    m_server.addReply(Script()
                          .send(head + installer.substr(0, 10))
                          .pause(100ms)
                          .send(installer.substr(10, 40))
                          .pause(100ms)
                          .send(installer.substr(50)));
    QSignalSpy moves(m_window->pb1, &QProgressBar::valueChanged);
    handOff(url());
    ASSERT_TRUE(installerRan());
    std::vector<int> positions;
    for (const auto& move : moves) {
        positions.push_back(move.at(0).toInt());
    }
    EXPECT_EQ(positions, (std::vector<int>{10, 50, static_cast<int>(installer.size())}));
}

struct StallCase {
    const char* name;
    std::string probeHeaders;
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableLength : public DownloadTest, public testing::WithParamInterface<StallCase> {};

// Only the probe is sent. The bar keeps its 100 maximum at 0, and no file is written.
TEST_P(UnusableLength, NeverBeginsTheDownload) {
    m_server.addReply(headReply(GetParam().probeHeaders));
    handOff(url());
    ASSERT_TRUE(bodyEnds());
    EXPECT_EQ(m_server.requests().size(), 1u);
    expectStalledWith(100, 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "setup.exe"));
}

// A length that is missing, not a number, negative, empty, or 2147483648 (one past the largest
// 32-bit int) stalls the download.
INSTANTIATE_TEST_SUITE_P(Probes, UnusableLength,
                         testing::Values(StallCase{"Missing", ""}, StallCase{"NotANumber", "Content-Length: abc\r\n"},
                                         StallCase{"Negative", "Content-Length: -5\r\n"},
                                         StallCase{"Empty", "Content-Length: \r\n"},
                                         // Beyond what the bar's 32-bit range can show.
                                         StallCase{"BeyondTheBarsRange", "Content-Length: 2147483648\r\n"}),
                         [](const testing::TestParamInfo<StallCase>& p) { return std::string(p.param.name); });

struct RedirectCase {
    const char* name;
    std::string status;
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.name;
}

class Redirect : public DownloadTest, public testing::WithParamInterface<RedirectCase> {};

// A Location header stops the download after the probe, even on a 200 status.
TEST_P(Redirect, IsNotFollowed) {
    m_server.addReply(Script::reply("HTTP/1.1 " + GetParam().status + "\r\nLocation: " + m_server.url("/moved.exe") +
                                    "\r\nContent-Length: 10\r\n\r\n"));
    handOff(url());
    ASSERT_TRUE(bodyEnds());
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes.substr(0, 16), "HEAD /setup.exe ");
    expectStalledWith(100, 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, Redirect,
                         testing::Values(RedirectCase{"MovedPermanently", "301 Moved Permanently"},
                                         RedirectCase{"Found", "302 Found"}, RedirectCase{"OkWithLocation", "200 OK"}),
                         [](const testing::TestParamInfo<RedirectCase>& p) { return std::string(p.param.name); });

// An https address makes no connection to this plain-HTTP server.
TEST_F(DownloadTest, HttpsSendsNothing) {
    handOff("https://127.0.0.1:" + std::to_string(m_server.port()) + "/setup.exe");
    ASSERT_TRUE(bodyEnds());
    EXPECT_EQ(m_server.connectionCount(), 0u);
    expectStalledWith(100, 0);
}

// An empty address connects nowhere and stalls.
TEST_F(DownloadTest, AnEmptyAddressSendsNothing) {
    handOff("");
    ASSERT_TRUE(bodyEnds());
    EXPECT_EQ(m_server.connectionCount(), 0u);
    expectStalledWith(100, 0);
}

// A failed GET leaves the folder empty and the bar at its defaults.
TEST_F(DownloadTest, AFailedDownloadWritesNothing) {
    m_server.addReply(headReply(100));
    m_server.addReply(Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno\n"));
    handOff(url());
    ASSERT_TRUE(bodyEnds());
    EXPECT_EQ(m_server.requests().size(), 2u);
    expectStalledWith(100, 0);
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{});
}

TEST_F(DownloadTest, ASetupExeThatCannotBeWrittenStallsAndLeavesNoTemporaryFile) {
    // A folder of that name (not empty) cannot be replaced by the file.
    std::filesystem::create_directory(m_folder / "setup.exe");
    writeFileBytes(m_folder / "setup.exe" / "keep", "x");
    const std::string installer = validInstaller();
    serve(installer);
    handOff(url());
    ASSERT_TRUE(bodyEnds());
    // The bar is full, because the whole body arrived before the write failed.
    expectStalledWith(static_cast<int>(installer.size()), static_cast<int>(installer.size()));
    // Only the pre-existing folder remains, with no temporary file beside it.
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"setup.exe"});
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "setup.exe"));
}

// hold() keeps the connection open after 20 bytes, so the thread stays alive and nothing is
// written.
TEST_F(DownloadTest, AServerThatStopsMidBodyKeepsTheWindowWaiting) {
    const std::string installer = validInstaller();
    m_server.addReply(headReply(installer.size()));
    m_server.addReply(Script()
                          .send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.size()) + "\r\n\r\n" +
                                installer.substr(0, 20))
                          .hold());
    handOff(url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->pb1->value() == 20; }, kWaitMs));
    EXPECT_NE(m_window->downloadThread(), nullptr);
    expectStalledWith(static_cast<int>(installer.size()), 20);
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{});
}

// A cancel after the first bytes requests the end at once. No file is written, and the quit timer
// never starts.
TEST_F(DownloadTest, CancelMidTransferWritesAndStartsNothing) {
    const std::string installer = validInstaller();
    m_server.addReply(headReply(installer.size()));
    m_server.addReply(Script()
                          .send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.size()) + "\r\n\r\n" +
                                installer.substr(0, 20))
                          .pause(300ms)
                          .send(installer.substr(20)));
    handOff(url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->pb1->value() > 0; }, kWaitMs));
    m_window->btn1->click();
    EXPECT_TRUE(m_window->endRequested());
    ASSERT_TRUE(bodyEnds());
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{});
    EXPECT_FALSE(m_window->tmr1->isActive());
}

// The server never answers, so the first download stays busy. A second btn2 click keeps the same
// thread and opens no new connection.
TEST_F(DownloadTest, ASecondStartIsIgnored) {
    m_server.setDefaultReply(Script::silence());
    handOff(url());
    QThread* first = m_window->downloadThread();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().size() == 1; }, kWaitMs));
    m_window->btn2->click();
    EXPECT_EQ(m_window->downloadThread(), first);
    EXPECT_EQ(m_server.connectionCount(), 1u);
}

TEST_F(DownloadTest, AnInstallerThatCannotStartStillEndsTheProgram) {
    // Signed, but neither a script nor a program file: the start fails, unnoticed.
    const std::string installer = crypto::signInstaller("not a program\n", m_key);
    serve(installer);
    handOff(url());
    // The quit timer still starts after the failed start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->tmr1->isActive(); }, kWaitMs));
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), installer);
}

// Turns a validly signed file into the file to serve.
struct ForgeryCase {
    const char* name;
    std::function<std::string(const std::string& signedFile, const crypto::SigningKey& key)> make;
};

void PrintTo(const ForgeryCase& c, std::ostream* os) {
    *os << c.name;
}

class Forgery : public DownloadTest, public testing::WithParamInterface<ForgeryCase> {};

// The file is saved as received with its execute bits clear. The bar is full, but nothing starts.
TEST_P(Forgery, IsSavedButNeverStarted) {
    const std::string served = GetParam().make(validInstaller(), m_key);
    serve(served);
    handOff(url());
    ASSERT_TRUE(bodyEnds());
    // Saved as the download came, left unrunnable.
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), served);
    EXPECT_EQ(modeOf("setup.exe") & 0111, 0u);
    expectStalledWith(static_cast<int>(served.size()), static_cast<int>(served.size()));
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"setup.exe"});
}

// The cases are: unsigned; one bit flipped in byte 12; one bit flipped 20 bytes from the end,
// before the 8-byte trailer tag that TrailerOnly shows following the signature; the last byte
// dropped; a file signed by another key; and a signature with its tag but no installer bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, Forgery,
    testing::Values(
        ForgeryCase{"Unsigned",
                    [](const std::string&, const crypto::SigningKey&) { return testsupport::installerScript(); }},
        ForgeryCase{"InstallerByteChanged",
                    [](std::string signedFile, const crypto::SigningKey&) {
                        signedFile[12] = static_cast<char>(signedFile[12] ^ 0x01);
                        return signedFile;
                    }},
        ForgeryCase{"SignatureByteChanged",
                    [](std::string signedFile, const crypto::SigningKey&) {
                        signedFile[signedFile.size() - 20] =
                            static_cast<char>(signedFile[signedFile.size() - 20] ^ 0x01);
                        return signedFile;
                    }},
        ForgeryCase{"Truncated", [](const std::string& signedFile,
                                    const crypto::SigningKey&) { return signedFile.substr(0, signedFile.size() - 1); }},
        ForgeryCase{"WronglySigned",
                    [](const std::string&, const crypto::SigningKey&) {
                        return crypto::signInstaller(testsupport::installerScript(), crypto::SigningKey::generate());
                    }},
        ForgeryCase{"TrailerOnly",
                    [](const std::string&, const crypto::SigningKey& key) {
                        const auto signature = key.sign("");
                        return std::string(reinterpret_cast<const char*>(signature.data()), signature.size()) +
                               "MRVSIG01";
                    }}),
    [](const testing::TestParamInfo<ForgeryCase>& p) { return std::string(p.param.name); });

// Built with no trusted key: the file is saved, but nothing is started and no quit timer runs.
TEST_F(DownloadTest, WithoutATrustedKeyNothingIsStarted) {
    m_window = std::make_unique<TFrm_download>(std::nullopt);
    const std::string installer = validInstaller();
    serve(installer);
    handOff(url());
    ASSERT_TRUE(bodyEnds());
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe"), installer);
    EXPECT_FALSE(m_window->tmr1->isActive());
    EXPECT_FALSE(std::filesystem::exists(m_folder / testsupport::kInstallerMarker));
}

// Closing the window while the quit timer runs requests the end at once, without waiting for the
// timer.
TEST_F(DownloadTest, ClosingTheWindowWhileTheQuitTimerRunsEndsAtOnce) {
    serve(validInstaller());
    handOff(url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->tmr1->isActive(); }, kWaitMs));
    ASSERT_FALSE(m_window->endRequested());
    ASSERT_TRUE(installerRan());
    m_window->close();
    EXPECT_TRUE(m_window->endRequested());
}

// Destroying the window mid-transfer lets the thread finish by itself. QPointer turns null once
// the thread is deleted, and nothing is written.
TEST_F(DownloadTest, AWindowDestroyedMidTransferIsNeverTouched) {
    const std::string installer = validInstaller();
    m_server.addReply(headReply(installer.size()));
    m_server.addReply(Script()
                          .send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.size()) + "\r\n\r\n" +
                                installer.substr(0, 20))
                          .pause(300ms)
                          .send(installer.substr(20)));
    handOff(url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->pb1->value() > 0; }, kWaitMs));
    QPointer<QThread> thread = m_window->downloadThread();
    m_window.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, kWaitMs));
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mervosk::update
