// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// mervosk-submit while another program holds the history's lock, and when started with signals ignored.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ForeignLock.h"
#include "tests/support/process/ToolRun.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using history::HistoryReader;
using history::RecordedRun;
using testsupport::ForeignLock;
using testsupport::outputLines;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::ToolResult;

class SubmitLockTest : public SubmitToolFixture {
protected:
    void SetUp() override {
        std::vector<std::optional<std::string>> templates;
        for (int i = 1; i <= 6; ++i) {
            templates.push_back(server.url("/ok" + std::to_string(i)));
        }
        templates.push_back(server.url("/stall"));
        writeTemplateDb(db(), templates);
        server.setDefaultReply(Script::ok());
        server.setReplyFor("/stall", Script::silence());
        // A history file with a run in it, for the other program to lock; timed, as the run without a lock.
        const auto start = Clock::now();
        ASSERT_EQ(submit({"--timeout", "100", "d.com"}).exitCode, 0);
        unlocked = Clock::now() - start;
        plain = submit({"--no-history", "--timeout", "100", "d.com"});
    }
    std::vector<RecordedRun> runs() const { return HistoryReader(historyFile()).runs(); }

    ScriptedServer server;
    ToolResult plain;
    Clock::duration unlocked{};
};

struct LockCase {
    const char* name;
    std::chrono::milliseconds hold;
    bool kept;  ///< the run reaches the file, and nothing is said
    ForeignLock::Kind kind = ForeignLock::Kind::Write;
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitLockEndTest : public SubmitLockTest, public testing::WithParamInterface<LockCase> {};

// The run itself takes about 100 ms (the stalled template's limit); the lock may not add more than 2 s to the same
// run without one (a sanitizer's build starts and runs the tool itself in a second or more).
TEST_P(SubmitLockEndTest, TheToolEndsInTimeAndItsOutputIsUnchanged) {
    const LockCase& c = GetParam();
    std::optional<ForeignLock> lock(std::in_place, historyFile(), c.hold, c.kind);
    const auto start = Clock::now();
    const ToolResult result = submit({"--timeout", "100", "d.com"});
    EXPECT_LT(Clock::now() - start, unlocked + 2s + 500ms);  // the half second: a loaded machine's noise
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, plain.out);
    if (c.kept) {
        EXPECT_EQ(result.err, plain.err);
        lock->waitUntilReleased();
    } else {
        lock.reset();
        const std::vector<std::string> lines = outputLines(result.err);
        ASSERT_EQ(lines.size(), outputLines(plain.err).size() + 1) << result.err;
        EXPECT_NE(result.err.find("mervosk-submit: 历史记录文件"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("一直被其他程序占用，最后 7 条结果未能写入历史记录"), std::string::npos)
            << result.err;
    }
    const std::vector<RecordedRun> kept = runs();
    ASSERT_EQ(kept.size(), c.kept ? 2u : 1u);
    if (c.kept) {
        EXPECT_TRUE(kept[0].finished);
        EXPECT_EQ(HistoryReader(historyFile()).rows(kept[0].id).size(), 7u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitLockEndTest,
    testing::Values(LockCase{"BriefLockLosesNothing", 800ms, true}, LockCase{"LockHeldForMinutes", 120s, false},
                    // Readers wait too: the file cannot even be opened.
                    LockCase{"ExclusiveLockHeldForMinutes", 120s, false, ForeignLock::Kind::Exclusive}),
    [](const testing::TestParamInfo<LockCase>& p) { return std::string(p.param.name); });

TEST_F(SubmitLockTest, CtrlCEndsTheToolWithinASecondWhateverHoldsTheFile) {
    ForeignLock lock(historyFile(), 120s);
    Clock::time_point signalled;
    const std::size_t before = server.requests().size();
    const ToolResult stopped = runSubmit({"--db", db().string(), "--timeout", "60000", "d.com"}, [&](pid_t pid) {
        ASSERT_TRUE(server.waitForRequests(before + 7, 10s));
        signalled = Clock::now();
        kill(pid, SIGINT);
    });
    EXPECT_LT(Clock::now() - signalled, 1s);
    EXPECT_EQ(stopped.signal, SIGINT);
    EXPECT_EQ(outputLines(stopped.out).size(), 6u);
    EXPECT_NE(stopped.err.find("一直被其他程序占用，最后 6 条结果未能写入历史记录"), std::string::npos) << stopped.err;
}

// Ignored the way a shell starts a background job: exec keeps the disposition for the child.
class IgnoredSignal {
public:
    explicit IgnoredSignal(int signal) : m_signal(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(m_signal, &ignore, &m_before);
    }
    ~IgnoredSignal() { sigaction(m_signal, &m_before, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int m_signal;
    struct sigaction m_before {};
};

struct IgnoredCase {
    const char* name;
    int signal;
    bool history;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitIgnoredSignalTest : public SubmitLockTest, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(SubmitIgnoredSignalTest, AnIgnoredSignalStaysIgnoredAndTheRunGoesToItsEnd) {
    const IgnoredCase& c = GetParam();
    std::vector<std::string> args{"--db", db().string(), "--timeout", "1500", "d.com"};
    if (!c.history) {
        args.insert(args.begin(), "--no-history");
    }
    const std::size_t before = server.requests().size();
    ToolResult result;
    {
        IgnoredSignal ignored(c.signal);
        result = runSubmit(args, [&](pid_t pid) {
            ASSERT_TRUE(server.waitForRequests(before + 7, 10s));
            kill(pid, c.signal);
        });
    }
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, plain.out);
    if (c.history) {
        const std::vector<RecordedRun> kept = runs();
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_TRUE(kept[0].finished);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmitIgnoredSignalTest,
                         testing::Values(IgnoredCase{"InterruptWithHistory", SIGINT, true},
                                         IgnoredCase{"InterruptWithoutHistory", SIGINT, false},
                                         IgnoredCase{"TerminateWithHistory", SIGTERM, true}),
                         [](const testing::TestParamInfo<IgnoredCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::submission
