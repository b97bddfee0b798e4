// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/SubmitProc.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// Repeat count for sendRepeated: the largest size_t, so a script repeats its piece more times than
// any run could read.
constexpr std::size_t kForever = std::numeric_limits<std::size_t>::max();
constexpr int kTimeoutMs = 1000;
// Used only by LargeRequestIsSent, whose 8 MiB request needs far longer than kTimeoutMs to be
// taken in.
constexpr int kLargeRequestTimeoutMs = 30000;
// A complete 404 with an empty body; the tests send it both as stray bytes after a finished
// response and as a real reply.
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// Each test scripts replies on `server`, calls run() once, then reads the rows and calls that
// `window` recorded.
class HostileRun : public testing::Test {
protected:
    // Runs over `templates` on this thread; `onRow` is called after each row.
    void run(const std::vector<std::optional<std::string>>& templates,
             std::function<void(const ResultRow&)> onRow = nullptr, int timeoutMs = kTimeoutMs) {
        // The template list is written first because the TemplateStore built below opens this same
        // file.
        writeTemplateDb(m_dir.path() / "db1.mdb", templates);
        // A fresh window per run: statuses() and noticeShown() read it, so they mean something
        // only after run().
        window = std::make_shared<RecordingWindow>("d.com");
        if (onRow) {
            // Tests use the hook to act between rows, for example sleeping or destroying a server
            // after row 1.
            window->onRow(std::move(onRow));
        }
        // SubmitProc is built as a temporary with a fresh RunHandle; since it runs on this thread,
        // every row is recorded by the time run() returns.
        SubmitProc({std::make_shared<TemplateStore>(m_dir.path() / "db1.mdb"), window, std::make_shared<RunHandle>(),
                    RunSettings{.timeoutMs = timeoutMs}});
    }

    // Joins status and reason with one space, so a row with no reason reads as the status plus a
    // trailing space, as "成功 " in the expectations.
    std::vector<std::string> statuses() const {
        std::vector<std::string> out;
        for (const ResultRow& row : window->rows()) {
            out.push_back(row.status + " " + row.reason);
        }
        return out;
    }

    // rfind with position 0 matches only at the start, so this is true when the last recorded call
    // begins with "notice"; an empty call list gives false.
    bool noticeShown() const { return !window->calls().empty() && window->calls().back().rfind("notice", 0) == 0; }

    testsupport::TempFolder m_dir;
    ScriptedServer server;
    std::shared_ptr<RecordingWindow> window;
};

// The first template meets a hostile server; its row says so and the templates after it are served normally.
struct HostileRunCase {
    // Shown as the case name by PrintTo and by the suite's name generator, so it must be a valid
    // gtest name.
    const char* name;
    // Queued for the first request only.
    Script reply;
    std::string row;  // status and reason of the first row
};

// Printing only the name keeps gtest's output from dumping the struct's bytes.
void PrintTo(const HostileRunCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileRunRows : public HostileRun, public testing::WithParamInterface<HostileRunCase> {};

// Only one reply is queued; the expected rows show /2 and /3, which get no scripted reply,
// succeeding whatever the first row shows.
TEST_P(HostileRunRows, GiveTheRowAndTheRunGoesOn) {
    server.addReply(GetParam().reply);
    run({server.url("/1"), server.url("/2"), server.url("/3")});
    EXPECT_EQ(statuses(), (std::vector<std::string>{GetParam().row, "成功 ", "成功 "}));
    EXPECT_TRUE(noticeShown());
}

// A 64 KiB piece; its size in hex is 10000 (0x10000 = 65536 = 64 * 1024), the chunk size written
// before it in EndlessErrorBody.
const std::string kPiece(64 * 1024, 'x');

// SloppyHead uses bare LF endings, a space before a colon and a line with no colon, yet still
// reads as a 200, and its 404 variant as a 404. EndlessErrorBody expects HTTP 404 although its
// chunked body never ends. EndlessSuccessfulBody has no Content-Length and grows until a size
// limit is hit. ResetInTheBody announces 9 bytes, sends 3, then resets. StrayAnswerWithTheResponse
// appends a whole 404 after a complete 200 in the same send.
INSTANTIATE_TEST_SUITE_P(
    Servers, HostileRunRows,
    testing::Values(
        HostileRunCase{"SloppyHead", Script::reply("HTTP/1.1 200\nContent-Length : 2\nNo colon\n\nok"), "成功 "},
        HostileRunCase{"SloppyHeadOf404", Script::reply("HTTP/1.1 404\nContent-Length : 2\nNo colon\n\nok"),
                       "失败 HTTP 404"},
        HostileRunCase{"EndlessInterimResponses", Script().sendRepeated("HTTP/1.1 100 Continue\r\n\r\n", kForever),
                       "失败 too many interim responses"},
        HostileRunCase{"EndlessErrorBody",
                       Script()
                           .send("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n")
                           .sendRepeated("10000\r\n" + kPiece + "\r\n", kForever),
                       "失败 HTTP 404"},
        HostileRunCase{"EndlessSuccessfulBody", Script().send("HTTP/1.1 200 OK\r\n\r\n").sendRepeated(kPiece, kForever),
                       "失败 response too large"},
        HostileRunCase{"EndlessHead", Script().send("HTTP/1.1 200 OK\r\n").sendRepeated("X: y\r\nX: y\r\n", kForever),
                       "失败 headers too large"},
        HostileRunCase{"ResetInTheBody",
                       Script().send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc").pause(50ms).reset(),
                       "失败 connection reset"},
        HostileRunCase{"StrayAnswerWithTheResponse",
                       Script::reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" + kNotFound), "成功 "}),
    [](const testing::TestParamInfo<HostileRunCase>& row) { return row.param.name; });

TEST_F(HostileRun, StrayAnswerOnAKeptConnectionIsNotTheNextRow) {
    // The first reply ends, then 20 ms later a 404 follows on the same connection; the callback
    // holds row 1 for 200 ms so those bytes are waiting before /2 is asked.
    server.addReply(Script::ok().pause(20ms).send(kNotFound));
    // The reply queued for /2.
    server.addReply(Script::reply(kNotFound));
    run({server.url("/1"), server.url("/2"), server.url("/3")}, [](const ResultRow& row) {
        if (row.sequence == 1) {
            std::this_thread::sleep_for(200ms);  // the stray answer arrives meanwhile
        }
    });
    // The 404 queued for /2 is its answer, not the stray one; /3 is not shifted onto it.
    EXPECT_EQ(statuses(), (std::vector<std::string>{"成功 ", "失败 HTTP 404", "成功 "}));
    // The server saw exactly three requests, one per template.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(HostileRun, LargeRequestIsSent) {
    // The limit is not what is tested here: an instrumented server takes megabytes in slowly.
    run({server.url("/" + std::string(8 * 1024 * 1024, 'p')), server.url("/2")}, nullptr, kLargeRequestTimeoutMs);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"成功 ", "成功 "}));
}

TEST_F(HostileRun, ServerDyingMidRunFailsTheRestAndTheRunEnds) {
    // Held by unique_ptr so the callback can destroy the server mid-run through reset(); its URLs
    // are taken before that.
    auto dying = std::make_unique<ScriptedServer>();
    run({dying->url("/1"), dying->url("/2"), dying->url("/3"), server.url("/4")}, [&](const ResultRow& row) {
        if (row.sequence == 1) {
            // Destroying it after row 1 leaves /2 and /3 pointing at a server that is gone, while
            // /4 on `server` still answers.
            dying.reset();
        }
    });
    const auto rows = window->rows();
    // ASSERT stops the test before the indexing below if the count is not four.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].status, kStatusSuccess);
    EXPECT_EQ(rows[1].status, kStatusFailure);
    EXPECT_EQ(rows[2].status, kStatusFailure);
    EXPECT_EQ(rows[3].status, kStatusSuccess);
    EXPECT_TRUE(noticeShown());
}

}  // namespace
}  // namespace mervosk::submission
