// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/linkcheck/CheckedRunBench.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/PeakMemory.h"
#include "bench/http/TemplateImport.h"
#include "bench/linkcheck/MemoryComparison.h"
#include "bench/linkcheck/PageServer.h"
#include "bench/linkcheck/PageWriter.h"
#include "platform/os/ExecutableDir.h"
#include "submission/SubmitRun.h"

namespace mervosk::bench {
namespace {

namespace fs = std::filesystem;
using Mention = PageWriter::Mention;
using Kind = submission::LinkVerdict::Kind;

// Both the run and the robots comparisons fail only on a wrong verdict or extra robots.txt reads,
// so this goal decides just the "met" or "MISSED" word in the printout.
constexpr double kGoalMillisecondsPerPage = 1.0;
constexpr std::size_t kPageBytes = 100 * 1024;
constexpr std::size_t kDistinctPages = 20;
// Page body i carries kMentions[i % 4], so the four kinds repeat every four pages. AddResultRow
// uses the same order to work out which verdict each row should get.
const std::array<Mention, 4> kMentions = {Mention::Link, Mention::NofollowLink, Mention::Text, Mention::None};

Kind kindOf(Mention mention) {
    switch (mention) {
        case Mention::Link:
            return Kind::Link;
        case Mention::NofollowLink:
            return Kind::Nofollow;
        case Mention::Text:
            return Kind::TextOnly;
        case Mention::None:
            break;
    }
    return Kind::None;
}

// Counts rows and checks their verdicts against the page each template asked for.
class CountingWindow : public submission::RunWindow {
public:
    std::string domainText() override { return "example.com"; }
    void AddResultRow(const submission::ResultRow& row) override {
        // This assumes row n shows /page/(n-1). The server answers with body (n-1) % 20, and that
        // body's mention is the index % 4. For example, sequence 7 gives index 6, which is Text,
        // so the expected verdict is TextOnly.
        const Kind expected = kindOf(kMentions[static_cast<std::size_t>(row.sequence - 1) % kDistinctPages % 4]);
        ++m_rows;
        // A row counts as wrong if it did not succeed, or if it has a link verdict of another
        // kind. A successful row without a verdict passes.
        if (row.status != submission::kStatusSuccess || (row.link && row.link->kind != expected)) {
            // Every wrong row is counted, but only the first is printed, so a wholly broken run
            // does not flood stderr.
            if (m_wrong++ == 0) {
                std::fprintf(stderr, "row %d %s: %s %s %s\n", row.sequence, row.url.c_str(), row.status.c_str(),
                             row.reason.c_str(), row.link ? std::string(verdictText(row.link->kind)).c_str() : "");
            }
        }
        // Only the last row's verdict is kept. measureRunMemory's store holds a single template,
        // so the last row is the only row.
        m_lastKind = row.link ? std::optional(row.link->kind) : std::nullopt;
    }
    // The progress and notice callbacks do nothing, so no user-interface work adds to the timed
    // run. Only store errors reach stderr.
    void SetProgressText(const std::string&) override {}
    void setSubmitEnabled(bool) override {}
    void showCompletionNotice(const std::string&) override {}
    void showStoreError(const std::string& message) override { std::fprintf(stderr, "store: %s\n", message.c_str()); }
    void showInformation(const std::string&, const std::string&) override {}
    void showPlainMessage(const std::string&) override {}

    int rows() const { return m_rows; }
    int wrong() const { return m_wrong; }
    std::optional<Kind> lastKind() const { return m_lastKind; }

private:
    int m_rows = 0;
    int m_wrong = 0;
    std::optional<Kind> m_lastKind;
};

// Writes one template per line to name.txt, then imports that file into name.mdb. The files stay
// in `folder`, which main removes at the end.
fs::path storeOf(const fs::path& folder, const std::string& name, const std::vector<std::string>& templates) {
    const fs::path text = folder / (name + ".txt");
    std::ofstream out(text);
    for (const std::string& one : templates) {
        out << one << '\n';
    }
    // The text file is closed before the import, so every line has reached the file when
    // importTemplates reads it.
    out.close();
    const fs::path db = folder / (name + ".mdb");
    importTemplates(os::executableDir(), text, db);
    return db;
}

// Each call builds a fresh window and run handle, so row and wrong counts always start at zero for
// that run.
std::shared_ptr<CountingWindow> run(const fs::path& db, bool checkLinks, bool checkRobots = false) {
    auto window = std::make_shared<CountingWindow>();
    submission::SubmitRun({std::make_shared<submission::TemplateStore>(db), window,
                           std::make_shared<submission::RunHandle>(),
                           submission::RunSettings{.checkLinks = checkLinks, .checkRobots = checkRobots}});
    return window;
}

// `right` is ANDed in, never reset, so one bad run among all the calls sharing it makes the
// caller's result false.
double secondsOf(const fs::path& db, bool checkLinks, int pages, bool& right, bool checkRobots = false) {
    const auto started = std::chrono::steady_clock::now();
    const std::shared_ptr<CountingWindow> window = run(db, checkLinks, checkRobots);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    right = right && window->rows() == pages && window->wrong() == 0;
    return seconds;
}

}  // namespace

bool compareCheckedRuns(const fs::path& folder, int pages) {
    // Twenty 100 KB bodies are built. The server answers /page/n with body n % 20, so every
    // template fetches a real page even when there are thousands of them.
    PageWriter writer("example.com", 1);
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < kDistinctPages; ++i) {
        bodies.push_back(writer.page(kPageBytes, kMentions[i % 4]));
    }
    const PageServer server(bodies);
    std::vector<std::string> templates;
    // The import makes the first line the newest template: the first of the run.
    for (int i = 0; i < pages; ++i) {
        templates.push_back("http://127.0.0.1:" + std::to_string(server.port()) + "/page/" + std::to_string(i) +
                            "?site=@#$@#$");
    }
    const fs::path db = storeOf(folder, "pages", templates);
    bool right = true;
    // Both start at 1e9, so the first measurement always replaces them, and min then keeps the
    // best of three.
    double plain = 1e9;
    double checked = 1e9;
    // Runs without and with the check alternate, so drift in machine load falls on both series
    // alike.
    for (int i = 0; i < 3; ++i) {
        plain = std::min(plain, secondsOf(db, false, pages, right));
        checked = std::min(checked, secondsOf(db, true, pages, right));
    }
    // For example, plain 2.0 s and checked 3.0 s over 2000 pages gives 1.0 s × 1000 / 2000 = 0.5
    // ms per page.
    const double extraMs = (checked - plain) * 1e3 / pages;
    std::printf(
        "Runs over %d pages of %zu KB on loopback, one job, best of three: without the check %.3f s, with "
        "it %.3f s\n",
        pages, kPageBytes / 1024, plain, checked);
    std::printf("  the check's extra time per page: %.3f ms  %s (goal <= %.1f ms)\n", extraMs,
                extraMs <= kGoalMillisecondsPerPage ? "met" : "MISSED", kGoalMillisecondsPerPage);
    if (!right) {
        std::printf("  WRONG ROW: a page failed or got another verdict\n");
    }
    return right;
}

bool compareRobotsRuns(const fs::path& folder, int pages, int origins) {
    constexpr double kGoalExtraShare = 0.05;
    PageWriter writer("example.com", 3);
    // One shared set of bodies serves every origin, so adding servers does not add copies of the
    // pages.
    auto bodies = std::make_shared<std::vector<std::string>>();
    for (std::size_t i = 0; i < kDistinctPages; ++i) {
        bodies->push_back(writer.page(kPageBytes, kMentions[i % 4]));
    }
    std::vector<std::unique_ptr<PageServer>> servers;
    for (int i = 0; i < origins; ++i) {
        // Each server listens on its own port, which makes it a distinct origin for the robots.txt
        // check.
        servers.push_back(std::make_unique<PageServer>(bodies));
    }
    // The pages of an origin one after another, as a list of templates on many sites mostly has them.
    std::vector<std::string> templates;
    // Pages are split into runs of perOrigin consecutive pages. With 105 pages on 10 origins,
    // perOrigin is 10, and pages 100 to 104 give 10, which the min clamps to server 9. With more
    // origins than pages, perOrigin is 1.
    const int perOrigin = std::max(1, pages / origins);
    for (int i = 0; i < pages; ++i) {
        const PageServer& server = *servers[static_cast<std::size_t>(std::min(i / perOrigin, origins - 1))];
        templates.push_back("http://127.0.0.1:" + std::to_string(server.port()) + "/page/" + std::to_string(i) +
                            "?site=@#$@#$");
    }
    const fs::path db = storeOf(folder, "origins", templates);
    // The servers live through all six runs, so their counters only grow. Differences taken around
    // each run give that run's own requests.
    const auto counts = [&servers] {
        std::uint64_t requests = 0;
        std::uint64_t robots = 0;
        for (const auto& server : servers) {
            requests += server->requests();
            robots += server->robotsReads();
        }
        return std::pair{requests, robots};
    };
    bool right = true;
    double checked = 1e9;
    double robots = 1e9;
    std::uint64_t checkedRequests = 0;
    std::uint64_t robotsRequests = 0;
    std::uint64_t robotsReads = 0;
    for (int i = 0; i < 3; ++i) {
        auto before = counts();
        checked = std::min(checked, secondsOf(db, true, pages, right));
        auto after = counts();
        // These are assigned, not minimised, so the printed counts come from the third round.
        checkedRequests = after.first - before.first;
        before = after;
        robots = std::min(robots, secondsOf(db, true, pages, right, true));
        after = counts();
        robotsRequests = after.first - before.first;
        robotsReads = after.second - before.second;
    }
    // Met when robots.txt was read at most once per origin and the robots run made at most one
    // extra request per origin. For example, 200 origins with 2000 checked requests against 2200
    // passes.
    const bool once = robotsReads <= static_cast<std::uint64_t>(origins) &&
                      robotsRequests - checkedRequests <= static_cast<std::uint64_t>(origins);
    // The extra time is a share of the checked run. For example, 4.0 s against 4.1 s gives 0.025,
    // which prints as 2.5 %, within the 5 % goal.
    const double extra = (robots - checked) / checked;
    std::printf(
        "Checked runs over %d pages on %d origins, one job, best of three: without robots.txt %.3f s (%llu "
        "requests), with --check-robots %.3f s (%llu requests, %llu of them robots.txt)\n",
        pages, origins, checked, static_cast<unsigned long long>(checkedRequests), robots,
        static_cast<unsigned long long>(robotsRequests), static_cast<unsigned long long>(robotsReads));
    std::printf("  robots.txt reads per origin: %.2f  %s (goal <= 1)\n", static_cast<double>(robotsReads) / origins,
                once ? "met" : "MISSED");
    std::printf("  the robots.txt check's extra wall time: %.1f %%  %s (goal <= %.0f %%)\n", extra * 100,
                extra <= kGoalExtraShare ? "met" : "MISSED", kGoalExtraShare * 100);
    if (!right) {
        std::printf("  WRONG ROW: a page failed or got another verdict\n");
    }
    // Too many robots.txt reads fails the comparison, but extra wall time only prints "MISSED".
    return right && once;
}

// Prints "MIB ok" or "MIB wrong" in the form childPeakMemory parses. It returns 0 either way, so
// the word alone carries the verdict.
int measureRunMemory(const fs::path& db) {
    const std::shared_ptr<CountingWindow> window = run(db, true);
    const bool right = window->rows() == 1 && window->lastKind() == Kind::Link;
    std::printf("%.2f %s\n", peakResidentMebibytes(), right ? "ok" : "wrong");
    return 0;
}

bool compareRunMemory(const fs::path& folder) {
    // Templates point at /stream/BYTES, which the server generates in pieces, so neither process
    // holds the whole page. The single body here serves no request of this comparison.
    const PageServer server({"<html></html>"});
    return compareLargeAndSmallPage("Checked run, peak resident size", [&](std::uint64_t bytes) {
        // Each size gets its own store, stream-BYTES. The child is started as "run-memory DB", and
        // main sends that to measureRunMemory.
        const fs::path db =
            storeOf(folder, "stream-" + std::to_string(bytes),
                    {"http://127.0.0.1:" + std::to_string(server.port()) + "/stream/" + std::to_string(bytes)});
        return std::vector<std::string>{"run-memory", db.string()};
    });
}

}  // namespace mervosk::bench
