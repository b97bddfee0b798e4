// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// Time and peak memory of opening the template list and walking it, for an Access and an SQLite db1.mdb.
// Each measurement runs in a fresh process (this program, started again with "measure FILE"), so that its
// peak resident size (VmHWM of the new process image) holds only the store's work.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "bench/http/CpuClock.h"
#include "bench/http/PeakMemory.h"
#include "submission/TemplateStore.h"
#include "tests/db/fixture/FixtureDb.h"
#include "tests/support/files/TempFolder.h"

// Passed to posix_spawn so that the child sees the same environment as this process.
extern char** environ;

namespace {

using mervosk::bench::peakResidentMebibytes;
using mervosk::bench::processCpuMilliseconds;

using namespace mervosk;

// A format meets the goal only when its best wall time and its peak resident size are both under
// these limits.
constexpr double goalMilliseconds = 200;
constexpr double goalMebibytes = 64;
constexpr int repetitions = 5;

// Runs in the child: prints the best and the median wall time over the repetitions, the best processor
// time (less disturbed by other work on the machine), the count and the peak.
int measure(const char* file) {
    // Each repetition opens a new store, counts it and walks it. count keeps the last repetition's
    // value, while bytes adds up over all repetitions.
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::int64_t count = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMilliseconds();
        submission::TemplateStore store(file);
        store.open();
        store.openTemplateList();
        count = store.count();
        for (; !store.atEnd(); store.next()) {
            bytes += store.currentTemplate().size();
        }
        store.closeTemplateList();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuTimes.push_back(processCpuMilliseconds() - cpuStart);
    }
    // Once sorted, times[size / 2] is the median; with 5 repetitions that is index 2.
    std::sort(times.begin(), times.end());
    // These six fields, in this order, are what the sscanf in runMeasurement expects; changing one
    // side breaks the other.
    std::printf("%.1f %.1f %.1f %lld %zu %.1f\n", times.front(), times[times.size() / 2],
                *std::min_element(cpuTimes.begin(), cpuTimes.end()), static_cast<long long>(count), bytes,
                peakResidentMebibytes());
    return 0;
}

struct Figures {
    double best = 0;
    double median = 0;
    double cpu = 0;
    long long count = 0;
    double peakMebibytes = 0;
};

// Runs this program again as "measure FILE", with its standard output sent into a pipe. Returns
// false if spawning fails, if the child exits abnormally or nonzero, or if its output does not
// parse.
bool runMeasurement(const std::string& file, Figures& figures) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The child keeps only the write end, which is now its standard output.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string self = "/proc/self/exe";
    std::string command = "measure";
    std::string path = file;
    char* argv[] = {self.data(), command.data(), path.data(), nullptr};
    pid_t child = 0;
    const int rc = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading; otherwise read() would
    // never see end of file.
    close(pipeEnds[1]);
    if (rc != 0) {
        close(pipeEnds[0]);
        return false;
    }
    std::string output;
    char buffer[256];
    ssize_t n = 0;
    // Reads until end of file, when the child exits, or until an error.
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    // The child is reaped only after its output is drained, so the exit status is checked last.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    std::size_t bytes = 0;
    // The bytes field is read and then dropped. A peak of zero or below counts as a failed
    // measurement.
    return std::sscanf(output.c_str(), "%lf %lf %lf %lld %zu %lf", &figures.best, &figures.median, &figures.cpu,
                       &figures.count, &bytes, &figures.peakMebibytes) == 6 &&
           figures.peakMebibytes > 0;
}

// Ids ascending in file order, as a table filled by AutoNumber holds them, or shuffled (the Access reader
// then really sorts).
std::vector<std::pair<testsupport::JetValue, testsupport::JetValue>> templateRows(int rows, bool shuffled) {
    std::vector<std::pair<testsupport::JetValue, testsupport::JetValue>> result;
    result.reserve(static_cast<std::size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        // Shuffled ids spread across 1 to rows. For example, with rows 5000, i = 1 gives 7919 %
        // 5000 + 1 = 2920, i = 2 gives 839, and i = rows gives 1. Since 7919 divides by neither 2
        // nor 5, both 5000 and 100000 rows get each id exactly once.
        const int id = shuffled ? static_cast<int>((static_cast<long long>(i) * 7919) % rows) + 1 : i;
        std::string url = "http://www.example.com/links/" + std::to_string(id) + "/submit?url=@#$@#$&from=bench";
        // Every tenth URL gets a non-ASCII parameter, so the readers also carry multi-byte text.
        if (i % 10 == 0) {
            url += "&标题=外链发布";
        }
        result.emplace_back(id, std::move(url));
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // The child side: with "measure FILE", only the measurement runs and its figures are printed.
    if (argc == 3 && std::strcmp(argv[1], "measure") == 0) {
        try {
            return measure(argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    const char* small = std::getenv("MERVOSK_BENCH_SMALL");
    const int rows = (small != nullptr && std::strcmp(small, "1") == 0) ? 5000 : 100000;

    testsupport::TempFolder folder;
    std::printf(
        "Template store: open the list, count, walk every template (%d rows; best and median wall time "
        "of %d runs, best processor time; peak resident size of the process)\n",
        rows, repetitions);
    std::printf("%-8s %-9s %8s %10s %12s %10s %10s  %s\n", "format", "ids", "rows", "best ms", "median ms", "cpu ms",
                "peak MiB", "goal");
    bool allMet = true;
    for (const bool shuffled : {false, true}) {
        // One table per id order, written in both formats, so the two formats read identical rows.
        const auto table = testsupport::templateTable(templateRows(rows, shuffled));
        for (const auto format : {testsupport::FixtureFormat::Access, testsupport::FixtureFormat::Sqlite}) {
            const std::string name = testsupport::formatName(format);
            const char* ids = shuffled ? "shuffled" : "in order";
            const auto file = folder / (name + (shuffled ? "-shuffled" : "") + ".mdb");
            try {
                testsupport::writeFixtureDb(format, file, {table});
            } catch (const std::exception& e) {
                std::printf("%-8s %-9s cannot write the fixture: %s\n", name.c_str(), ids, e.what());
                allMet = false;
                continue;
            }
            Figures figures;
            // A child whose count differs from the rows written also counts as a failed
            // measurement.
            if (!runMeasurement(file.string(), figures) || figures.count != rows) {
                std::printf("%-8s %-9s measurement failed\n", name.c_str(), ids);
                allMet = false;
                continue;
            }
            const bool met = figures.best < goalMilliseconds && figures.peakMebibytes < goalMebibytes;
            allMet = allMet && met;
            std::printf("%-8s %-9s %8lld %10.1f %12.1f %10.1f %10.1f  %s\n", name.c_str(), ids, figures.count,
                        figures.best, figures.median, figures.cpu, figures.peakMebibytes,
                        met ? "met (< 200 ms, < 64 MiB)" : "MISSED (< 200 ms, < 64 MiB)");
        }
    }
    // Exits 1 if any fixture could not be written, any measurement failed or any goal was missed.
    return allMet ? 0 : 1;
}
