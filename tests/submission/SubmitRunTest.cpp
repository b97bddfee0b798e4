// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "submission/SubmitController.h"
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
using Calls = std::vector<std::string>;

// The limit for most runs here, so silent servers fail quickly.
constexpr int kShortTimeoutMs = 300;

// A loopback port whose server has gone: connecting is refused.
std::string refusedUrl(const std::string& target) {
    const ScriptedServer gone;
    return gone.url(target);
}

const char* const kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

class SubmitRunTest : public testing::Test {
protected:
    void useTemplates(const std::vector<std::optional<std::string>>& templates) {
        writeTemplateDb(dbFile(), templates);
    }
    std::filesystem::path dbFile() const { return m_dir.path() / "db1.mdb"; }

    // Runs synchronously on this thread, as a run's own thread would.
    void run(const std::string& domain, int timeoutMs = kShortTimeoutMs) {
        // Each run gets a new window with the given domain, so its calls start empty.
        window = std::make_shared<RecordingWindow>(domain);
        runWith(timeoutMs);
    }
    void runWith(int timeoutMs = kShortTimeoutMs) {
        // runWith reuses the current window, so a second run's calls follow the first's; the
        // two-run tests rely on this.
        SubmitProc({store, window, std::make_shared<RunHandle>(), RunSettings{.timeoutMs = timeoutMs}});
    }

    // The request line of each request the server received, in arrival order: its text up to the
    // first CRLF.
    std::vector<std::string> targets() const {
        std::vector<std::string> lines;
        for (const auto& request : server.requests()) {
            lines.push_back(request.bytes.substr(0, request.bytes.find("\r\n")));
        }
        return lines;
    }

    testsupport::TempFolder m_dir;
    ScriptedServer server;
    std::shared_ptr<TemplateStore> store = std::make_shared<TemplateStore>(m_dir.path() / "db1.mdb");
    std::shared_ptr<RecordingWindow> window;
};

// Three outcomes in one run: the first queued reply is an OK, the second a 404, and the third
// address points at a closed port. The placeholder becomes "d.com". Each row is followed by its
// progress line, and submit is enabled again before the completion notice.
TEST_F(SubmitRunTest, OutcomesRowsAndProgressInOrder) {
    const std::string refused = refusedUrl("/r?d=");
    useTemplates({server.url("/ok?d=@#$@#$"), server.url("/missing?d=@#$@#$"), refused + "@#$@#$"});
    server.addReply(Script::ok());
    server.addReply(Script::reply(kNotFound));
    run("d.com");
    EXPECT_EQ(window->calls(), (Calls{
                                   "row 1 " + server.url("/ok?d=d.com") + " 成功",
                                   "progress 共条3记录，当前第1条",
                                   "row 2 " + server.url("/missing?d=d.com") + " 失败",
                                   "progress 共条3记录，当前第2条",
                                   "row 3 " + refused + "d.com 失败",
                                   "progress 共条3记录，当前第3条",
                                   "submit on",
                                   "notice [  全部外链已发布完成    ]",
                               }));
    const auto rows = window->rows();
    EXPECT_TRUE(rows[0].reason.empty());
    // A 404 without redirects reads just "HTTP 404".
    EXPECT_EQ(rows[1].reason, "HTTP 404");
    EXPECT_FALSE(rows[2].reason.empty());
}

// The domain is one space and is inserted as it is. A template without the placeholder is sent
// unchanged. "@#$@#$@#$" holds one placeholder followed by "@#$", so the row shows "/?a= @#$",
// while on the wire "#" cuts it to "/?a= @".
TEST_F(SubmitRunTest, PlaceholderFormsOnTheWire) {
    useTemplates({server.url("/none"), server.url("/@#$@#$/?q=@#$@#$"), server.url("/?a=@#$@#$@#$")});
    run(" ");
    const auto rows = window->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].url, server.url("/?a= @#$"));
    // "#" starts a fragment, which stays off the wire.
    EXPECT_EQ(targets(), (Calls{"GET /none HTTP/1.1", "GET / /?q=  HTTP/1.1", "GET /?a= @ HTTP/1.1"}));
}

// The domain equals the placeholder. The result holds it once, so text that was just inserted is
// not replaced again.
TEST_F(SubmitRunTest, DomainHoldingThePlaceholderIsInsertedOnce) {
    useTemplates({server.url("/?q=@#$@#$")});
    run("@#$@#$");
    ASSERT_EQ(window->rows().size(), 1u);
    EXPECT_EQ(window->rows()[0].url, server.url("/?q=@#$@#$"));
}

// An empty table gives no rows and no progress, only the enabled submit and the notice.
TEST_F(SubmitRunTest, EmptyTableGivesOnlyTheNotice) {
    useTemplates({});
    run("d.com");
    EXPECT_EQ(window->calls(), (Calls{"submit on", "notice [  全部外链已发布完成    ]"}));
}

// Neither a 301 with an absolute Location nor a 302 with a relative one is followed. Each row
// fails, and the server sees only the two template requests.
TEST_F(SubmitRunTest, RedirectsFailAndAreNotFollowed) {
    useTemplates({server.url("/moved"), server.url("/found")});
    server.addReply(Script::reply("HTTP/1.1 301 Moved Permanently\r\nLocation: " + server.url("/target1") +
                                  "\r\nContent-Length: 0\r\n\r\n"));
    server.addReply(Script::reply("HTTP/1.1 302 Found\r\nLocation: /target2\r\nContent-Length: 0\r\n\r\n"));
    run("d.com");
    ASSERT_EQ(window->rows().size(), 2u);
    EXPECT_EQ(window->rows()[0].status, kStatusFailure);
    EXPECT_EQ(window->rows()[1].status, kStatusFailure);
    EXPECT_EQ(targets(), (Calls{"GET /moved HTTP/1.1", "GET /found HTTP/1.1"}));
}

// The first server accepts but never answers, so that row fails after the 300 ms limit. The second
// template is requested at once, and the whole run stays under the limit plus 3 s.
TEST_F(SubmitRunTest, SilentServerFailsAfterTheLimitAndTheNextTemplateFollowsAtOnce) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    useTemplates({silent.url("/quiet"), server.url("/next")});
    const auto start = std::chrono::steady_clock::now();
    run("d.com");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(window->rows().size(), 2u);
    EXPECT_EQ(window->rows()[0].status, kStatusFailure);
    EXPECT_EQ(window->rows()[1].status, kStatusSuccess);
    EXPECT_GE(elapsed, std::chrono::milliseconds(kShortTimeoutMs));
    EXPECT_LT(elapsed, std::chrono::milliseconds(kShortTimeoutMs) + 3s);
}

// Without timeoutMs in the setup, the 5000 ms default of RunSettings applies.
TEST_F(SubmitRunTest, SilentServerFailsAfterFiveSecondsByDefault) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    useTemplates({silent.url("/quiet")});
    window = std::make_shared<RecordingWindow>("d.com");
    const auto start = std::chrono::steady_clock::now();
    SubmitProc({store, window, std::make_shared<RunHandle>()});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(window->rows().size(), 1u);
    EXPECT_EQ(window->rows()[0].status, kStatusFailure);
    EXPECT_GE(elapsed, 4900ms);
    EXPECT_LT(elapsed, 8s);
}

// A Null template gives a failed row with an empty url and sends nothing, and the run goes on to
// the next template.
TEST_F(SubmitRunTest, NullTemplateGivesFailureRowWithEmptyAddress) {
    useTemplates({server.url("/a"), std::nullopt, server.url("/c")});
    run("d.com");
    ASSERT_EQ(window->rows().size(), 3u);
    EXPECT_EQ(window->rows()[1].url, "");
    EXPECT_EQ(window->rows()[1].status, kStatusFailure);
    EXPECT_EQ(window->rows()[2].status, kStatusSuccess);
    EXPECT_EQ(targets(), (Calls{"GET /a HTTP/1.1", "GET /c HTTP/1.1"}));
}

// Seven addresses that fail before connecting: https while https is off (in both spellings of the
// scheme), ftp, empty, a bare path, the bare placeholder (shown as "d.com") and a path with raw
// non-ASCII bytes. The server counts no connection at all.
TEST_F(SubmitRunTest, AddressesThatCannotBeRequestedFailWithoutSending) {
    const std::string port = std::to_string(server.port());
    useTemplates({"https://127.0.0.1:" + port + "/s", "HTTPS://127.0.0.1:" + port + "/s", "ftp://127.0.0.1:" + port, "",
                  "/just/a/path", "@#$@#$", "http://127.0.0.1:" + port + "/\xF0\x9F\x98\x80"});
    run("d.com");
    ASSERT_EQ(window->rows().size(), 7u);
    for (const auto& row : window->rows()) {
        EXPECT_EQ(row.status, kStatusFailure) << row.url;
        EXPECT_FALSE(row.reason.empty()) << row.url;
    }
    EXPECT_EQ(window->rows()[5].url, "d.com");
    EXPECT_EQ(server.connectionCount(), 0u);
}

// Each run numbers its rows from 1 again, even in the same window.
TEST_F(SubmitRunTest, TwoRunsNumberFromOneEach) {
    useTemplates({server.url("/a"), server.url("/b")});
    run("d.com");
    runWith();
    const auto rows = window->rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].sequence, 1);
    EXPECT_EQ(rows[1].sequence, 2);
    EXPECT_EQ(rows[2].sequence, 1);
    EXPECT_EQ(rows[3].sequence, 2);
}

// Each run reads the table afresh, so the second run sees the rewritten table's two templates in
// order.
TEST_F(SubmitRunTest, SecondRunSeesTemplatesAddedMeanwhile) {
    useTemplates({server.url("/a")});
    run("d.com");
    useTemplates({server.url("/b"), server.url("/a")});
    runWith();
    EXPECT_EQ(targets(), (Calls{"GET /a HTTP/1.1", "GET /b HTTP/1.1", "GET /a HTTP/1.1"}));
}

// The domain is read as each template is reached. The change made in row 1's callback shows in the
// second request, and the empty domain set later is inserted as empty rather than ending the run.
TEST_F(SubmitRunTest, DomainEditedDuringTheRunCountsFromTheNextTemplate) {
    useTemplates({server.url("/?d=@#$@#$"), server.url("/?d=@#$@#$"), server.url("/?d=@#$@#$")});
    window = std::make_shared<RecordingWindow>("old.com");
    window->onRow([this](const ResultRow& row) {
        if (row.sequence == 1) {
            window->setDomain("new.com");
        } else if (row.sequence == 2) {
            window->setDomain("");
        }
    });
    runWith();
    EXPECT_EQ(targets(), (Calls{"GET /?d=old.com HTTP/1.1", "GET /?d=new.com HTTP/1.1", "GET /?d= HTTP/1.1"}));
}

// The cookie set by the first response goes with the second request of the same run, but not with
// the second run's requests.
TEST_F(SubmitRunTest, CookiesLastForTheRunOnly) {
    useTemplates({server.url("/set"), server.url("/back")});
    server.addReply(Script::reply("HTTP/1.1 200 OK\r\nSet-Cookie: s=1; path=/\r\nContent-Length: 0\r\n\r\n"));
    run("d.com");
    runWith();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[1].bytes.find("\r\nCookie: s=1\r\n"), std::string::npos);
    EXPECT_EQ(requests[3].bytes.find("Cookie:"), std::string::npos);
}

// With one job, requests to the same host share a single connection.
TEST_F(SubmitRunTest, OneConnectionServesTheWholeRun) {
    useTemplates({server.url("/a"), server.url("/b"), server.url("/c")});
    run("d.com");
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(SubmitRunTest, OneJobClosesTheConnectionItLeavesForAnotherSite) {
    ScriptedServer other("127.0.0.2");
    useTemplates({server.url("/a"), other.url("/b"), server.url("/c")});
    run("d.com");
    EXPECT_EQ(server.connectionCount(), 2u);
    EXPECT_TRUE(server.waitForClientClose(0));
    EXPECT_EQ(other.connectionCount(), 1u);
}

struct StoreFailureCase {
    const char* name;
    // A null pointer means no file is written; otherwise its text is written raw into db1.mdb.
    const char* fileContent;  // nullptr: no file at all
};

void PrintTo(const StoreFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFailureTest : public SubmitRunTest, public testing::WithParamInterface<StoreFailureCase> {};

// A missing file or one that is not a database ends the run before any row: submit is enabled,
// then a store error naming db1.mdb is shown.
TEST_P(StoreFailureTest, RunStopsWithTheStoreMessageAndSubmitEnabled) {
    if (GetParam().fileContent) {
        std::ofstream(dbFile(), std::ios::binary) << GetParam().fileContent;
    }
    run("d.com");
    const Calls calls = window->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "submit on");
    EXPECT_EQ(calls[1].rfind("store error ", 0), 0u);
    EXPECT_NE(calls[1].find("db1.mdb"), std::string::npos) << "the message names the file: " << calls[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFailureTest,
                         testing::Values(StoreFailureCase{"MissingFile", nullptr},
                                         StoreFailureCase{"NotADatabase", "just some text\n"}),
                         [](const testing::TestParamInfo<StoreFailureCase>& p) { return std::string(p.param.name); });

// Renaming seo_url leaves the file valid but without the table. The run stops with a message
// naming the table and sends no request.
TEST_F(SubmitRunTest, MissingTableStopsTheRun) {
    writeTemplateDb(dbFile(), {server.url("/a")});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "alter table seo_url rename to other", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    run("d.com");
    const Calls calls = window->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "submit on");
    EXPECT_NE(calls[1].find("seo_url"), std::string::npos) << calls[1];
    EXPECT_EQ(server.connectionCount(), 0u);
}

// The first run fails on the missing file. The next run opens the file written since, so a failed
// open is not kept.
TEST_F(SubmitRunTest, StoreMissingAtFirstIsOpenedByTheNextRun) {
    run("d.com");
    ASSERT_EQ(window->calls().size(), 2u);
    useTemplates({server.url("/later")});
    runWith();
    EXPECT_EQ(targets(), (Calls{"GET /later HTTP/1.1"}));
    EXPECT_EQ(window->calls().back(), "notice [  全部外链已发布完成    ]");
}

// --- Submit and abandoning, through the controller and real threads ---

class SubmitControllerTest : public SubmitRunTest {
protected:
    // Each controller test starts with the domain "d.com".
    void SetUp() override { window = std::make_shared<RecordingWindow>("d.com"); }
    SubmitController makeController() {
        SubmitController controller(store, window);
        controller.setRunSettings({.timeoutMs = kShortTimeoutMs});
        return controller;
    }
};

// With an empty domain the controller only shows an information box: submit is not disabled and no
// thread is recorded. The 100 ms wait gives a run started by mistake time to connect.
TEST_F(SubmitControllerTest, EmptyDomainIsRefusedAndNothingStarts) {
    useTemplates({server.url("/a")});
    window->setDomain("");
    SubmitController controller = makeController();
    controller.Button1Click();
    EXPECT_EQ(window->calls(), (Calls{"information 提示 请输入要提交的域名."}));
    EXPECT_EQ(controller.SubmitThread(), nullptr);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.connectionCount(), 0u);
}

// Button1Click disables submit at once. The run's thread then reports the row and its progress and
// enables submit before the notice. SubmitThread stays set after the run ends.
TEST_F(SubmitControllerTest, SubmitDisablesThenTheRunEnablesBeforeTheNotice) {
    useTemplates({server.url("/a")});
    SubmitController controller = makeController();
    controller.Button1Click();
    ASSERT_TRUE(window->waitFor("notice"));
    EXPECT_EQ(window->calls(),
              (Calls{"submit off", "row 1 " + server.url("/a") + " 成功", "progress 共条1记录，当前第1条", "submit on",
                     "notice [  全部外链已发布完成    ]"}));
    EXPECT_NE(controller.SubmitThread(), nullptr);
}

TEST_F(SubmitControllerTest, ThreadThatCannotStartShowsErrorAndSubmitStaysDisabled) {
    useTemplates({server.url("/a")});
    // A starter that throws a system_error, as thread creation can, makes the controller show a
    // plain error. Submit stays disabled and no thread is recorded.
    SubmitController controller(store, window, [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    controller.Button1Click();
    EXPECT_EQ(window->calls(), (Calls{"submit off", "plain error"}));
    EXPECT_EQ(controller.SubmitThread(), nullptr);
}

// FormClose is called inside row 2's callback. Row 2 is still shown, but neither its progress line
// nor anything after it, and the third request is never sent. The 300 ms wait gives any late
// report time to appear.
TEST_F(SubmitControllerTest, AbandonedRunReportsNothingMore) {
    useTemplates({server.url("/a"), server.url("/b"), server.url("/c")});
    SubmitController controller = makeController();
    window->onRow([&](const ResultRow& row) {
        if (row.sequence == 2) {
            controller.FormClose();
        }
    });
    controller.Button1Click();
    ASSERT_TRUE(window->waitFor("row 2"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(window->calls(), (Calls{"submit off", "row 1 " + server.url("/a") + " 成功",
                                      "progress 共条3记录，当前第1条", "row 2 " + server.url("/b") + " 成功"}));
    EXPECT_EQ(server.requests().size(), 2u);
}

// FormClose returns within 100 ms while the first request waits on a silent server. Once its 1 s
// limit has passed, the run reports no timeout row and never requests the second template.
TEST_F(SubmitControllerTest, AbandonDoesNotWaitForTheRequestUnderWay) {
    ScriptedServer silent;
    silent.setDefaultReply(Script::silence());
    useTemplates({silent.url("/quiet"), server.url("/b")});
    SubmitController controller = makeController();
    // A 1 s limit replaces the short one, so the wait on the silent server can outlast the 100 ms
    // check.
    controller.setRunSettings({.timeoutMs = 1000});
    controller.Button1Click();
    ASSERT_TRUE(silent.waitForRequests(1));
    const auto start = std::chrono::steady_clock::now();
    controller.FormClose();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    std::this_thread::sleep_for(1500ms);  // past the limit: the run must stay silent
    EXPECT_EQ(window->calls(), (Calls{"submit off"}));
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(SubmitControllerTest, FormCloseWithoutRunDoesNothing) {
    SubmitController controller = makeController();
    controller.FormClose();
    EXPECT_TRUE(window->calls().empty());
}

// A second click is taken while the first run's notice is still held open, so the run counts as
// over before its notice closes. Both runs finish with one request and one row each.
TEST_F(SubmitControllerTest, SecondRunMayStartWhileTheNoticeIsShown) {
    useTemplates({server.url("/a")});
    // Notices stay open until released, like a box the user has not closed yet.
    std::promise<void> closeNotices;
    window->holdNotices(closeNotices.get_future().share());
    SubmitController controller = makeController();
    controller.Button1Click();
    ASSERT_TRUE(window->waitFor("notice"));
    controller.Button1Click();
    // Waits for the second notice line, the one from the second run.
    ASSERT_TRUE(window->waitFor("notice", 2));
    closeNotices.set_value();
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(window->rows().size(), 2u);
}

}  // namespace
}  // namespace mervosk::submission
