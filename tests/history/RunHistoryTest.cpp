// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/SubmitRun.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/RetryWalk.h"
#include "submission/history/RunPreparation.h"
#include "tests/history/HistoryFixture.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/ProxyProcess.h"

namespace mervosk::history {
namespace {

using submission::ResultRow;
using submission::RunSettings;
using testsupport::Script;

// A store of templates on one loopback server: "/ok…" answers 200 with a link to example.com, the rest 404.
class RunHistoryTest : public testing::Test {
protected:
    // Three targets answer 200 and four answer 404, so a run over this store gives three successes
    // and three failures; "/new" is used only by a later store.
    void SetUp() override {
        server.setReplyFor("/ok1", Script::reply(okPage()));
        server.setReplyFor("/ok2", Script::reply(okPage()));
        server.setReplyFor("/ok3", Script::reply(okPage()));
        for (const char* bad : {"/bad1", "/bad2", "/bad3", "/new"}) {
            server.setReplyFor(bad, Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        }
        useStore({"/ok1", "/bad1", "/ok2", "/bad2", "/bad3", "/ok3"});
    }
    // A minimal 200 response whose Content-Length matches its body, holding one link to
    // example.com, the domain each run checks for.
    static std::string okPage() {
        const std::string body = "<a href=\"http://example.com/\">x</a>";
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // Rewrites the template database with one full server URL per target, in the order given;
    // calling it between two runs is how a test builds the store again.
    void useStore(const std::vector<std::string>& targets) {
        std::vector<std::optional<std::string>> templates;
        for (const std::string& target : targets) {
            templates.push_back(server.url(target));
        }
        submission::writeTemplateDb(dbFile(), templates);
    }
    std::filesystem::path dbFile() const { return m_dir.path() / "db1.mdb"; }
    std::filesystem::path historyFile() const { return m_dir.path() / "history.sqlite"; }

    // One run to its end, recorded (unless `recorded` is false) and written before it returns.
    std::vector<ResultRow> run(RunSettings settings, submission::TemplateOrder order = {},
                               std::optional<std::uint64_t> seed = std::nullopt, bool recorded = true) {
        // Every run gets a 2-second request timeout, whatever settings the caller passed.
        settings.timeoutMs = 2000;
        auto window = std::make_shared<submission::RecordingWindow>("example.com");
        submission::RunSetup setup(std::make_shared<submission::TemplateStore>(dbFile()), window,
                                   std::make_shared<submission::RunHandle>(), settings);
        setup.order = std::move(order);
        // The writer is created even for an unrecorded run but is not passed to prepareRun;
        // WithTheHistoryOffNothingIsWritten checks that its flush then leaves no file.
        auto writer = std::make_shared<HistoryWriter>(historyFile(), warnings.sink(), quickLimits());
        // A null writer turns recording off; a seed, when given, fixes the shuffle order.
        prepareRun(setup, {recorded ? writer : nullptr, FrontEnd::Console, "example.com", seed});
        submission::SubmitRun(setup);
        // After flush the reader opened next sees this run's rows.
        writer->flush();
        return window->rows();
    }
    static std::vector<std::string> urls(const std::vector<ResultRow>& rows) {
        std::vector<std::string> out;
        for (const ResultRow& row : rows) {
            out.push_back(row.url);
        }
        return out;
    }

    testsupport::TempFolder m_dir;
    testsupport::ScriptedServer server;
    WarningLog warnings;
};

TEST_F(RunHistoryTest, EveryRowOfARunIsKeptWithItsTemplateAndVerdict) {
    const std::vector<ResultRow> shown = run({.checkLinks = true});
    HistoryReader reader(historyFile());
    const std::vector<RecordedRun> runs = reader.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].finished);
    EXPECT_FALSE(runs[0].stopped);
    EXPECT_EQ(runs[0].rows, 6);
    EXPECT_EQ(runs[0].successes, 3);
    EXPECT_EQ(runs[0].links, 3);
    EXPECT_EQ(runs[0].run.domain, "example.com");
    EXPECT_EQ(runs[0].run.store, std::filesystem::absolute(dbFile()));
    EXPECT_EQ(runs[0].run.frontEnd, FrontEnd::Console);
    EXPECT_TRUE(runs[0].run.checkLinks);
    const std::vector<HistoryRow> rows = reader.rows(runs[0].id);
    ASSERT_EQ(rows.size(), shown.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].sequence, shown[i].sequence);
        EXPECT_EQ(rows[i].url, shown[i].url);
        EXPECT_EQ(rows[i].status, shown[i].status);
        EXPECT_EQ(rows[i].reason, shown[i].reason);
        // The test expects the run to take templates by falling id: row i carries id 6 - i, so 6
        // for the first row and 1 for the sixth.
        EXPECT_EQ(rows[i].templateId, std::optional<std::int64_t>(6 - static_cast<std::int64_t>(i)));
        EXPECT_EQ(rows[i].templateText, std::optional<std::string>(shown[i].url));  // no placeholder in them
        // Only rows whose status is "成功" carry the link verdict "有链接"; every other row has none.
        EXPECT_EQ(rows[i].linkVerdict, shown[i].status == "成功" ? std::optional<std::string>("有链接") : std::nullopt);
    }
    EXPECT_TRUE(warnings.warnings().empty());
}

// Only "template" says anything about the template: a dead proxy is refused three times, then left out.
TEST_F(RunHistoryTest, EveryFailedRowIsKeptWithWhoseFailureItIs) {
    run({});
    // Nothing listens on the free loopback port, so every request made through this proxy fails
    // before reaching the server.
    run({.proxies = {"http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort())}});
    HistoryReader reader(historyFile());
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 2u);
    std::vector<std::optional<std::string>> direct;
    std::vector<std::optional<std::string>> proxied;
    // runs() lists the newest run first, so runs[1] is the direct run made first and runs[0] the
    // proxied one.
    for (const HistoryRow& row : reader.rows(runs[1].id)) {
        direct.push_back(row.cause);
    }
    for (const HistoryRow& row : reader.rows(runs[0].id)) {
        proxied.push_back(row.cause);
    }
    const std::optional<std::string> none;
    const std::optional<std::string> own = kCauseTemplate;
    const std::optional<std::string> proxy = kCauseProxy;
    const std::optional<std::string> setup = kCauseSetup;
    // Rows follow the store's order ok1, bad1, ok2, bad2, bad3, ok3: only the three 404 targets
    // carry the template cause, and successes carry none.
    EXPECT_EQ(direct, (std::vector<std::optional<std::string>>{none, own, none, own, own, none}));
    // Through the proxy, the first three rows blame the proxy; once it is left out, the remaining
    // three carry the setup cause.
    EXPECT_EQ(proxied, (std::vector<std::optional<std::string>>{proxy, proxy, proxy, setup, setup, setup}));
}

TEST_F(RunHistoryTest, WithTheHistoryOffNothingIsWritten) {
    run({}, {}, std::nullopt, false);
    EXPECT_FALSE(std::filesystem::exists(historyFile()));
}

TEST_F(RunHistoryTest, ARetrySubmitsExactlyTheFailedTemplatesInTheirOrder) {
    run({});
    HistoryReader reader(historyFile());
    const std::int64_t first = reader.runs().at(0).id;
    // The store is made again meanwhile: new ids, one failed template gone, one new.
    useStore({"/new", "/ok1", "/bad3", "/bad1", "/ok2", "/ok3"});
    // retryWalk turns the first run's failed rows into the template order used for the retry
    // against the rebuilt store.
    const std::vector<ResultRow> retried = run({}, retryWalk(reader.failedRows(first)));
    ASSERT_EQ(retried.size(), 3u);
    // All three failures come back in their first run's order, /bad2 included, even though /bad2
    // is no longer in the store.
    EXPECT_EQ(urls(retried), (std::vector<std::string>{server.url("/bad1"), server.url("/bad2"), server.url("/bad3")}));
    EXPECT_EQ(retried[0].sequence, 1);
    EXPECT_EQ(retried[1].status, "失败");
    // The template that is gone fails with a reason of its own and is never requested.
    EXPECT_EQ(retried[1].reason, "模板已不在模板库中");
    EXPECT_EQ(retried[2].reason, "HTTP 404");
    // Only the two still in the store were requested again.
    std::size_t requests = 0;
    for (const auto& request : server.requests()) {
        // A request counts only if its bytes begin with a GET request line for a /bad target.
        requests += request.bytes.find("GET /bad") == 0 ? 1 : 0;
    }
    // Three requests come from the first run and two from the retry.
    EXPECT_EQ(requests, 3u + 2u);
    const std::vector<RecordedRun> runs = reader.runs();
    ASSERT_EQ(runs.size(), 2u);
    // The retry run, listed first as the newest, recorded all three of its rows, the missing
    // template's row among them.
    EXPECT_EQ(runs[0].rows, 3);
}

TEST_F(RunHistoryTest, ASeededShuffleWalksEveryTemplateOnceInTheSameOrderEachTime) {
    const std::vector<ResultRow> plain = run({});
    const std::vector<ResultRow> once = run({.shuffle = true}, {}, 42);
    const std::vector<ResultRow> again = run({.shuffle = true}, {}, 42);
    const std::vector<ResultRow> other = run({.shuffle = true}, {}, 7);
    EXPECT_EQ(urls(once), urls(again));
    // Seeds 42 and 7 give different orders for these six templates; the test relies on that.
    EXPECT_NE(urls(once), urls(other));
    std::vector<std::string> sorted = urls(once);
    std::vector<std::string> expected = urls(plain);
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    // Once sorted, the shuffled URLs match the plain run's, so each template is submitted exactly
    // once.
    EXPECT_EQ(sorted, expected);
    for (std::size_t i = 0; i < once.size(); ++i) {
        // Sequence numbers follow the order of submission, not the template's place in the store.
        EXPECT_EQ(once[i].sequence, static_cast<std::int32_t>(i + 1));
    }
    HistoryReader reader(historyFile());
    const RecordedRun shuffled = reader.runs().at(1);  // newest first: the seed 42 run before the last
    EXPECT_TRUE(shuffled.run.shuffle);
    EXPECT_EQ(shuffled.run.seed, std::optional<std::uint64_t>(42));
    // runs().at(3) is the oldest run, the plain one, recorded without a shuffle.
    EXPECT_FALSE(reader.runs().at(3).run.shuffle);
}

TEST_F(RunHistoryTest, AShuffleWithoutASeedRecordsTheOneItDrew) {
    const std::vector<ResultRow> drawn = run({.shuffle = true});
    HistoryReader reader(historyFile());
    // No seed was given, yet the run records the one it used, and a second run with that seed
    // repeats the same order.
    const std::optional<std::uint64_t> seed = reader.runs().at(0).run.seed;
    ASSERT_TRUE(seed.has_value());
    EXPECT_EQ(urls(run({.shuffle = true}, {}, *seed)), urls(drawn));
}

}  // namespace
}  // namespace mervosk::history
