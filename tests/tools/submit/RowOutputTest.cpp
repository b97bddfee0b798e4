// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// Rows into a pipe or a file: written out together, but each within a moment, before a message on stderr, and
// all of them when Ctrl-C ends the tool.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/tools/submit/SubmitToolFixture.h"
#include "tools/submit/DelayedFlush.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::outputLines;
using testsupport::Script;
using testsupport::ScriptedServer;
using testsupport::ToolResult;

// What the stream has handed to the system, not what waits in its buffer.
std::string writtenOut(const std::filesystem::path& file) {
    return testsupport::readFileBytes(file);
}

class DelayedFlushTest : public testing::Test {
protected:
    void SetUp() override {
        m_out = std::fopen(m_file.c_str(), "w");
        ASSERT_NE(m_out, nullptr);
        std::setvbuf(m_out, nullptr, _IOFBF, 1 << 16);  // nothing goes out unless flushed
    }
    void TearDown() override { std::fclose(m_out); }
    void write(tools::DelayedFlush& flush, const std::string& text) {
        const std::lock_guard guard(m_lock);
        std::fputs(text.c_str(), m_out);
        flush.wrote();
    }
    // Waits up to `limit` for `expected` to be out.
    bool outWithin(const std::string& expected, std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (writtenOut(m_file) != expected) {
            if (Clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "rows.txt";
    std::FILE* m_out = nullptr;
    std::mutex m_lock;
};

TEST_F(DelayedFlushTest, RowsGoOutTogetherWithinTheDelay) {
    tools::DelayedFlush flush(m_out, m_lock, 100ms);
    const auto start = Clock::now();
    write(flush, "1\n");
    write(flush, "2\n");
    EXPECT_EQ(writtenOut(m_file), "");  // not yet: they wait for the delay
    ASSERT_TRUE(outWithin("1\n2\n", 2s));
    EXPECT_GE(Clock::now() - start, 90ms);
    // The next row starts a delay of its own.
    write(flush, "3\n");
    EXPECT_TRUE(outWithin("1\n2\n3\n", 2s));
}

TEST_F(DelayedFlushTest, FlushNowAndTheEndWriteOutWhatWaits) {
    {
        tools::DelayedFlush flush(m_out, m_lock, 60s);
        write(flush, "1\n");
        {
            const std::lock_guard guard(m_lock);
            flush.flushNow();
        }
        EXPECT_EQ(writtenOut(m_file), "1\n");
        write(flush, "2\n");
        EXPECT_EQ(writtenOut(m_file), "1\n");
    }
    EXPECT_EQ(writtenOut(m_file), "1\n2\n");
}

class RowOutputTest : public SubmitToolFixture, public testing::WithParamInterface<bool> {
protected:
    std::vector<std::string> withHistory(std::vector<std::string> args) const {
        if (!GetParam()) {
            args.insert(args.begin(), "--no-history");
        }
        return args;
    }
    std::filesystem::path toolStdout() const { return m_dir.path() / ".tool-stdout"; }
};

// Three rows, then a page that never answers: the three are in the file long before the run ends.
TEST_P(RowOutputTest, RowsReachAFileWhileTheRunGoesOn) {
    ScriptedServer server;
    server.setDefaultReply(Script::ok());
    server.setReplyFor("/stall", Script::silence());
    writeTemplateDb(db(), {server.url("/a"), server.url("/b"), server.url("/c"), server.url("/stall")});
    std::string seen;
    const ToolResult result = runSubmit(withHistory({"--db", db().string(), "--timeout", "3000", "d"}), [&](pid_t) {
        ASSERT_TRUE(server.waitForRequests(4, 10s));
        const auto until = Clock::now() + 2s;
        while (outputLines(seen).size() < 3 && Clock::now() < until) {
            std::this_thread::sleep_for(5ms);
            seen = testsupport::readFileBytes(toolStdout());
        }
    });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(outputLines(seen).size(), 3u) << "the rows waited for the end of the run";
    EXPECT_EQ(outputLines(result.out).size(), 4u);
}

// Ctrl-C ends the tool by the signal, as ever, and every row printed before it is in the output.
TEST_P(RowOutputTest, CtrlCKeepsEveryRowPrintedBeforeIt) {
    ScriptedServer server;
    server.setDefaultReply(Script::ok());
    server.setReplyFor("/stall", Script::silence());
    std::vector<std::optional<std::string>> templates;
    for (int i = 0; i < 40; ++i) {
        templates.push_back(server.url("/ok" + std::to_string(i)));
    }
    templates.push_back(server.url("/stall"));
    writeTemplateDb(db(), templates);
    const ToolResult result =
        runSubmit(withHistory({"--db", db().string(), "--timeout", "60000", "d"}), [&](pid_t pid) {
            ASSERT_TRUE(server.waitForRequests(41, 10s));
            kill(pid, SIGINT);
        });
    EXPECT_EQ(result.signal, SIGINT);
    EXPECT_EQ(outputLines(result.out).size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Histories, RowOutputTest, testing::Bool(), [](const testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "WithHistory" : "WithoutHistory");
});

}  // namespace
}  // namespace mervosk::submission
