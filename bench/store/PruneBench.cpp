// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// mervosk-templates prune over a store of 100,000 templates (5,000 with MERVOSK_BENCH_SMALL=1) whose history
// holds three runs in which 90% of them failed: the whole command's wall time, goal <= 3 s at full size.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/TemplateImport.h"
#include "platform/os/ExecutableDir.h"
#include "submission/history/BusyPolicy.h"
#include "submission/history/HistoryFile.h"

namespace fs = std::filesystem;
using mervosk::bench::ChildProcess;

namespace {

// Checked only at full size; smaller runs report their time but are not judged against it.
constexpr double kGoalSeconds = 3.0;
constexpr int kRuns = 3;

// The same text is written both to the template file and to the history rows, so the two match
// template for template.
std::string templateText(std::size_t i) {
    return "http://www.example.com/links/" + std::to_string(i) + "/submit?url=@#$@#$&from=bench";
}

// Every tenth template works; the others fail in each run by the template's own fault.
void writeHistory(const fs::path& file, std::size_t templates) {
    mervosk::history::BusyPolicy busy(std::chrono::milliseconds(5000));
    mervosk::history::HistoryFile history(file, busy);
    history.beginBatch();
    // All kRuns runs are written between beginBatch and commitBatch, each with one row per
    // template.
    for (int run = 0; run < kRuns; ++run) {
        mervosk::history::HistoryRun recorded;
        recorded.domain = "example.com";
        recorded.store = file.parent_path() / "db1.mdb";
        // Each run gets its own start stamp, which differs only in the digit built from the run
        // number.
        const std::string started = "2026-01-0" + std::to_string(run + 1) + "T00:00:00.000Z";
        const std::int64_t id = history.insertRun(recorded, started);
        for (std::size_t i = 0; i < templates; ++i) {
            mervosk::history::HistoryRow row;
            // Sequence numbers start at 1, matching the template's place in the file.
            row.sequence = static_cast<std::int32_t>(i + 1);
            row.templateText = templateText(i);
            row.url = "http://www.example.com/links/" + std::to_string(i) + "/submit?url=example.com&from=bench";
            // Templates 0, 10, 20 and so on work in every run. With 5000 templates, 500 work and
            // 4500 fail in all three runs.
            const bool works = i % 10 == 0;
            row.status = works ? "成功" : "失败";
            if (!works) {
                row.reason = "HTTP 404";
                row.cause = mervosk::history::kCauseTemplate;
            }
            history.insertRow(id, row);
        }
        history.endRun(id, {false, true, static_cast<std::int64_t>(templates), 0, std::nullopt}, started);
    }
    history.commitBatch();
}

}  // namespace

int main() {
    std::size_t templates = 100000;
    if (const char* small = std::getenv("MERVOSK_BENCH_SMALL"); small && std::strcmp(small, "1") == 0) {
        templates = 5000;
    }
    const fs::path folder = fs::temp_directory_path() / ("mervosk-bench-prune-" + std::to_string(getpid()));
    // Starts as failure, so an exception thrown before the verdict makes the program exit 1.
    int status = 1;
    try {
        const fs::path bin = mervosk::os::executableDir();
        fs::create_directories(folder);
        {
            std::ofstream out(folder / "templates.txt");
            for (std::size_t i = 0; i < templates; ++i) {
                out << templateText(i) << '\n';
            }
        }
        const fs::path db = folder / "db1.mdb";
        mervosk::bench::importTemplates(bin, folder / "templates.txt", db, true);
        writeHistory(folder / "history.sqlite", templates);

        const auto start = std::chrono::steady_clock::now();
        ChildProcess prune({(bin / "mervosk-templates").string(), "prune", "--history",
                            (folder / "history.sqlite").string(), db.string()},
                           true, true);
        std::size_t removed = 0;
        // Each line prune prints counts as one removed template. Counting stops at the first empty
        // line read.
        while (!prune.readLine().empty()) {
            ++removed;
        }
        const ChildProcess::Usage usage = prune.wait();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // Every template except the working ones, that is templates minus the rounded-up tenth.
        // For example, 100000 gives 90000, and 5 gives 4, since only template 0 works.
        const std::size_t expected = templates - (templates + 9) / 10;
        // A correct run also leaves a db1.mdb.bak beside the store.
        const bool right = usage.exitStatus == 0 && removed == expected && fs::exists(folder / "db1.mdb.bak");
        const bool judged = templates >= 100000;
        const bool met = right && seconds <= kGoalSeconds;
        std::printf("prune: %zu of %zu templates removed (%d runs in the history), %.3f s wall, %.3f s processor\n",
                    removed, templates, kRuns, seconds, usage.cpuSeconds);
        std::printf("  goal <= %.0f s at 100,000: %s\n", kGoalSeconds,
                    !right    ? "FAILED (exit status or templates removed not as expected)"
                    : !judged ? "not judged at this size"
                    : met     ? "met"
                              : "MISSED");
        // Below full size, a correct result passes whatever the time.
        status = (right && (met || !judged)) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prune benchmark: %s\n", e.what());
    }
    std::error_code ignored;
    // Removal reports its errors through the error_code and does not throw, so cleanup also runs
    // after a caught exception.
    fs::remove_all(folder, ignored);
    return status;
}
