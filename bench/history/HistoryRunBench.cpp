// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// What the history costs a whole run: mervosk-submit over 100,000 templates (2,000 with
// MERVOSK_BENCH_SMALL=1) with the history on against the same run with --no-history, in turns, best of
// three each, as a ratio of wall times. Against nginx when it is installed, else against the in-repo loopback
// server; the output says which. The history goes to a folder of the benchmark's own, fresh for each run.
// Usage: mervosk-bench-history-run [--templates N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/NginxServer.h"
#include "bench/http/TemplateImport.h"
#include "platform/os/ExecutableDir.h"
#include "submission/history/HistoryReader.h"

namespace {

using mervosk::bench::ChildProcess;
using mervosk::bench::importTemplates;
namespace fs = std::filesystem;

// Wall time with the history may be at most 10% above the time without it: a best of 11.0 s
// against 10.0 s gives 1.1, just met.
constexpr double kGoalRatio = 1.1;

// Seconds from just before mervosk-submit starts until it has exited, and the count of its output
// lines holding the success field.
struct Timing {
    double seconds = 0;
    std::size_t successes = 0;
};

// Runs mervosk-submit on the store for the domain bench.example and reads its output until
// readLine returns an empty string. A non-zero exit throws, which main turns into exit status 1.
Timing runSubmit(const fs::path& bin, const fs::path& db, bool history) {
    std::vector<std::string> argv{(bin / "mervosk-submit").string(), "--db", db.string()};
    if (!history) {
        argv.emplace_back("--no-history");
    }
    argv.emplace_back("bench.example");
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child(argv, true, true);
    Timing timing;
    for (std::string line = child.readLine(); !line.empty(); line = child.readLine()) {
        // A row counts only when the status sits between two tabs, so the same text elsewhere in a
        // line is not counted.
        timing.successes += line.find("\t成功\t") != std::string::npos ? 1 : 0;
    }
    if (child.wait().exitStatus != 0) {
        throw std::runtime_error("mervosk-submit failed");
    }
    // Taken after wait, so the time covers the whole run, including the output read through.
    timing.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return timing;
}

// Removes the database and the -wal and -shm files SQLite keeps beside it, so no log of an earlier
// run is carried into the next; files that are not there are ignored.
void removeHistory(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(file.string() + suffix, ignored);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t templates = 100000;
    if (const char* small = std::getenv("MERVOSK_BENCH_SMALL"); small && std::strcmp(small, "1") == 0) {
        templates = 2000;
    }
    // An explicit count wins over MERVOSK_BENCH_SMALL; any other arguments end with status 2.
    if (argc == 3 && std::strcmp(argv[1], "--templates") == 0) {
        templates = std::strtoul(argv[2], nullptr, 10);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: mervosk-bench-history-run [--templates N]\n");
        return 2;
    }
    try {
        const fs::path bin = mervosk::os::executableDir();
        // Named by process id, so two benches at once keep apart.
        const fs::path folder = fs::temp_directory_path() / ("mervosk-bench-history-run-" + std::to_string(getpid()));
        fs::create_directories(folder / "data");
        // The tool's history goes here, never into the user's.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        const fs::path historyFile = folder / "data" / "Mervosk" / "history.sqlite";

        std::string why;
        // Gives null when nginx cannot be started, with the reason in why, which the output then
        // shows.
        std::unique_ptr<mervosk::bench::NginxServer> nginx = mervosk::bench::NginxServer::start(why);
        std::unique_ptr<ChildProcess> loopback;
        unsigned port = 0;
        std::string against;
        if (nginx) {
            port = nginx->port();
            against = "nginx";
        } else {
            loopback = std::make_unique<ChildProcess>(
                std::vector<std::string>{(bin / "mervosk-bench-http-server").string()}, true);
            // The loopback server's first output line is its port.
            port = static_cast<unsigned>(std::stoul(loopback->readLine()));
            against = "the loopback server mervosk-bench-http-server (nginx: " + why + ")";
        }

        {
            // The stream is closed at the end of this block, so the file is complete before the
            // import reads it.
            std::ofstream out(folder / "templates.txt");
            for (std::size_t i = 0; i < templates; ++i) {
                out << "http://127.0.0.1:" << port << "/t/" << i << "?site=@#$@#$\n";
            }
        }
        const fs::path db = folder / "db1.mdb";
        importTemplates(bin, folder / "templates.txt", db, true);

        const int rounds = 3;
        // Start high, so the first round's times replace them.
        double on = 1e9;
        double off = 1e9;
        std::size_t succeeded = templates;
        std::int64_t kept = 0;
        for (int round = 0; round < rounds; ++round) {
            const Timing plain = runSubmit(bin, db, false);
            // The run without history goes first; the history is then cleared, so the file read
            // below holds only the run that just kept it.
            removeHistory(historyFile);
            const Timing recorded = runSubmit(bin, db, true);
            off = std::min(off, plain.seconds);
            on = std::min(on, recorded.seconds);
            succeeded = std::min({succeeded, plain.successes, recorded.successes});
            const auto runs = mervosk::history::HistoryReader(historyFile).runs();
            // Overwritten each round, so the last round's count is reported; -1 when the file does
            // not hold exactly one run.
            kept = runs.size() == 1 ? runs[0].rows : -1;
        }
        // The ratio of the two best times, e.g. 12.1 s on against 11.0 s off gives 1.1.
        const double ratio = on / off;
        std::printf("Whole run with the history: mervosk-submit over %zu templates against %s, best of %d each\n",
                    templates, against.c_str(), rounds);
        std::printf("  --no-history %.3f s (%.0f templates/s), history on %.3f s (%.0f templates/s)\n", off,
                    static_cast<double>(templates) / off, on, static_cast<double>(templates) / on);
        std::printf("  rows in the history after the run: %lld of %zu%s\n", static_cast<long long>(kept), templates,
                    succeeded == templates ? "" : "  (some requests failed)");
        const bool allKept = kept == static_cast<std::int64_t>(templates);
        // Below 100,000 templates the timing is not judged; a lost row still fails.
        const bool judged = templates >= 100000;
        const bool met = ratio <= kGoalRatio && allKept;
        std::printf("  ratio %.3fx, goal <= %.1fx with every row kept: %s\n", ratio, kGoalRatio,
                    !judged ? (allKept ? "not judged at this size" : "MISSED (rows lost)")
                    : met   ? "met"
                            : "MISSED");
        if (!judged) {
            std::printf(
                "  (%zu templates: the tool's start-up and the history file's creation weigh in; the goal is "
                "for 100,000)\n",
                templates);
        }
        if (loopback) {
            loopback->terminate();
        }
        nginx.reset();
        fs::remove_all(folder);
        return (judged ? met : allKept) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-bench-history-run: %s\n", e.what());
        return 1;
    }
}
