// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http/tls/TlsTrust.h"
#include "submission/SubmitRun.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/tls/TestCertificates.h"
#include "tests/support/tls/TlsServer.h"

namespace mervosk::submission {
namespace {

using testsupport::Script;
using testsupport::ScriptedServer;
using Calls = std::vector<std::string>;

// Records what it is told as lines like those of RecordingWindow.
class RecordingObserver : public RunObserver {
public:
    void runStarted() override { record("start"); }
    void rowReported(const ResultRow& row) override {
        // Same "row <sequence> <url> <status>" form as the window's lines, so the observer's list
        // and the window's list compare directly.
        record("row " + std::to_string(row.sequence) + " " + row.url + " " + row.status);
    }
    // Any RunEnd value other than Completed and StoreFailed prints as "stopped". The store message
    // is added only when it is non-empty.
    void runEnded(RunEnd end, const std::string& storeMessage) override {
        const char* how = end == RunEnd::Completed     ? "completed"
                          : end == RunEnd::StoreFailed ? "store failed"
                                                       : "stopped";
        record(std::string("end ") + how + (storeMessage.empty() ? "" : " " + storeMessage));
    }
    // Returns a copy taken under the lock, so the test can read it while calls may still arrive.
    Calls calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void record(std::string line) {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(line));
    }

    // Mutable so that the const calls() can lock it.
    mutable std::mutex m_mutex;
    Calls m_calls;
};

// Throws at every turn: the run must not mind.
class ThrowingObserver : public RunObserver {
public:
    void runStarted() override { throw std::runtime_error("start"); }
    void rowReported(const ResultRow&) override { throw std::runtime_error("row"); }
    void runEnded(RunEnd, const std::string&) override { throw std::runtime_error("end"); }
};

// Every case runs with one job (SubmitProc) and with several (ParallelSubmit): both take the same steps.
class RunCoreTest : public testing::TestWithParam<int> {
protected:
    // Builds a RunSetup from the fixture's store, window and handle with the parameter's job count
    // and a 2 s limit. The recording observer is its only observer; a test may add more.
    RunSetup setup(RunSettings settings = {}) {
        settings.jobs = GetParam();
        settings.timeoutMs = 2000;
        RunSetup made(store, window, handle, settings);
        made.observers = {observer};
        return made;
    }
    // The window's rows, as the observer should have seen them.
    Calls windowRows() const {
        // Keeps only the window's "row " lines and drops progress, notices and submit toggles, for
        // comparison with the observer's rows.
        Calls rows;
        for (const std::string& call : window->calls()) {
            if (call.rfind("row ", 0) == 0) {
                rows.push_back(call);
            }
        }
        return rows;
    }

    testsupport::TempFolder dir;
    ScriptedServer server;
    std::shared_ptr<TemplateStore> store = std::make_shared<TemplateStore>(dir.path() / "db1.mdb");
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>("d.com");
    std::shared_ptr<RunHandle> handle = std::make_shared<RunHandle>();
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

// The templates include a Null one and a 404, so failed rows reach observers too. Expected order:
// start, then every row exactly as the window listed it, then a completed end.
TEST_P(RunCoreTest, ObserversSeeTheStartEveryRowAsTheWindowDoesAndTheEnd) {
    server.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    writeTemplateDb(dir.path() / "db1.mdb", {server.url("/a?d=@#$@#$"), std::nullopt, server.url("/missing"),
                                             server.url("/b"), server.url("/c")});
    RunSetup run = setup();
    // The throwing observer goes first, so the recording observer is only told of each call if a
    // throw does not cut the notification short.
    run.observers.insert(run.observers.begin(), std::make_shared<ThrowingObserver>());
    SubmitRun(run);
    const Calls rows = windowRows();
    ASSERT_EQ(rows.size(), 5u);
    Calls expected{"start"};
    expected.insert(expected.end(), rows.begin(), rows.end());
    expected.push_back("end completed");
    EXPECT_EQ(observer->calls(), expected);
    // The window still gets its completion notice despite every observer call throwing.
    EXPECT_EQ(window->calls().back(), "notice [  全部外链已发布完成    ]");
}

// No template file is written, so opening the store fails. The observer sees only the start and a
// store-failed end, and its message is the same text the window shows after "store error ".
TEST_P(RunCoreTest, ObserversAreToldTheStoreFailure) {
    SubmitRun(setup());
    const Calls calls = observer->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "start");
    EXPECT_EQ(calls[1].rfind("end store failed ", 0), 0u) << calls[1];
    EXPECT_EQ("store error " + calls[1].substr(std::string("end store failed ").size()), window->calls().back());
}

// The handle is abandoned as row 2 reaches the window. The observer must end with "stopped", and
// its rows must equal the window's two rows, so no later row reaches either.
TEST_P(RunCoreTest, ObserversAreToldTheStopAndNothingAfterIt) {
    writeTemplateDb(dir.path() / "db1.mdb", {server.url("/a"), server.url("/b"), server.url("/c"), server.url("/d")});
    window->onRow([&](const ResultRow& row) {
        if (row.sequence == 2) {
            handle->abandon();
        }
    });
    SubmitRun(setup());
    const Calls calls = observer->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "start");
    EXPECT_EQ(calls.back(), "end stopped");
    EXPECT_EQ(Calls(calls.begin() + 1, calls.end() - 1), windowRows());
    EXPECT_EQ(windowRows().size(), 2u);
}

TEST_P(RunCoreTest, HttpsRunTrustsTheCertificatesItIsHanded) {
    testsupport::TestCertificates certificates(dir.path());
    testsupport::TlsServer secure(certificates.issue("server", "IP:127.0.0.1"));
    writeTemplateDb(dir.path() / "db1.mdb", {secure.url("/a"), secure.url("/b"), secure.url("/c")});
    // No CA file in the settings: only the handed certificates know the test authority.
    RunSetup run = setup(RunSettings{.https = true});
    // The trust is handed in the RunSetup. With no caFile in the settings, three successful rows
    // show the handed trust is the one used.
    run.trust = http::TlsTrust::load(certificates.caFile().string());
    SubmitRun(run);
    const auto rows = window->rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const ResultRow& row : rows) {
        EXPECT_EQ(row.status, kStatusSuccess) << row.url << ": " << row.reason;
    }
}

// The CA file does not exist. The Null template fails for its own reason, and only the two address
// rows get the loading message. The server never sees a connection, and the run still ends with
// the completion notice.
TEST_P(RunCoreTest, CertificatesThatCannotBeLoadedFailEveryRowThatNeedsARequest) {
    writeTemplateDb(dir.path() / "db1.mdb", {server.url("/a"), std::nullopt, server.url("/b")});
    const std::string missing = (dir.path() / "missing.pem").string();
    SubmitRun(setup(RunSettings{.https = true, .caFile = missing}));
    const auto rows = window->rows();
    ASSERT_EQ(rows.size(), 3u);
    // Rows 0 and 2 are the ones with addresses.
    for (const std::size_t i : {0u, 2u}) {
        EXPECT_EQ(rows[i].status, kStatusFailure);
        EXPECT_NE(rows[i].reason.find("trusted certificates cannot be loaded from " + missing), std::string::npos)
            << rows[i].reason;
    }
    EXPECT_EQ(rows[1].status, kStatusFailure);
    EXPECT_EQ(rows[1].reason.find("certificates"), std::string::npos) << "a row that failed before keeps its reason";
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_EQ(window->calls().back(), "notice [  全部外链已发布完成    ]");
}

// Names the instances "OneJob" and "4Jobs".
INSTANTIATE_TEST_SUITE_P(Jobs, RunCoreTest, testing::Values(1, 4), [](const testing::TestParamInfo<int>& p) {
    return p.param == 1 ? std::string("OneJob") : std::to_string(p.param) + "Jobs";
});

}  // namespace
}  // namespace mervosk::submission
