// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// What the history costs a run: the time a run's thread spends handing rows to the writer (addRow), the
// longest single hand-over, and how fast the writer's own thread gets them into the file. These are the
// parts of a whole run with the history on against one with it off.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/http/CpuClock.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "tests/support/files/TempFolder.h"

namespace {

using namespace mervosk;
using bench::processCpuMilliseconds;
using bench::threadCpuMilliseconds;
using Clock = std::chrono::steady_clock;

constexpr double goalCallerMicroseconds = 1.0;  // processor time per row on the run's thread
// A row never waits for the file: a call that waited for a batch to be written would take far longer;
// shorter stalls are the machine's scheduling.
constexpr double goalLongestCallMilliseconds = 50;
constexpr double goalRowsPerSecond = 20000;  // the writer keeps up with a fast run

history::HistoryRow rowFor(int sequence) {
    history::HistoryRow row;
    row.sequence = sequence;
    row.templateId = 1000000 - sequence;
    row.templateText = "http://www.example.com/links/" + std::to_string(sequence) + "/submit?url=@#$@#$&from=bench";
    row.url = "http://www.example.com/links/" + std::to_string(sequence) + "/submit?url=example.org&from=bench";
    row.status = sequence % 4 == 0 ? "失败" : "成功";
    row.reason = sequence % 4 == 0 ? "HTTP 404" : "";
    return row;
}

}  // namespace

int main() {
    const char* small = std::getenv("MERVOSK_BENCH_SMALL");
    const bool isSmall = small != nullptr && std::strcmp(small, "1") == 0;
    const int rows = isSmall ? 10000 : 100000;

    testsupport::TempFolder folder;
    const auto file = folder / "history.sqlite";
    std::vector<history::HistoryRow> prepared;
    prepared.reserve(static_cast<std::size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        prepared.push_back(rowFor(i));
    }

    int warnings = 0;
    const double cpuStart = processCpuMilliseconds();
    double callerSeconds = 0;
    double longestCall = 0;
    double drainSeconds = 0;
    double totalSeconds = 0;
    {
        history::HistoryWriter writer(file, [&](const std::string& w) {
            std::fprintf(stderr, "%s\n", w.c_str());
            ++warnings;
        });
        history::HistoryRun run;
        run.domain = "example.org";
        run.store = "db1.mdb";
        const auto key = writer.beginRun(run);
        const auto start = Clock::now();
        const double callerStart = threadCpuMilliseconds() / 1e3;
        for (auto& row : prepared) {
            const auto before = Clock::now();
            writer.addRow(key, std::move(row));
            const auto after = Clock::now();
            longestCall = std::max(longestCall, std::chrono::duration<double>(after - before).count());
        }
        callerSeconds = threadCpuMilliseconds() / 1e3 - callerStart;
        const auto lastRow = Clock::now();
        writer.endRun(key, {false, true, rows, rows - rows / 4, std::nullopt});
        writer.flush();
        const auto drained = Clock::now();
        drainSeconds = std::chrono::duration<double>(drained - lastRow).count();
        totalSeconds = std::chrono::duration<double>(drained - start).count();
    }
    const double cpu = processCpuMilliseconds() - cpuStart;

    history::HistoryReader reader(file);
    const auto recorded = reader.runs();
    const bool complete = warnings == 0 && recorded.size() == 1 && recorded[0].rows == rows && recorded[0].finished;

    const double callerMicroseconds = callerSeconds * 1e6 / rows;
    const double rowsPerSecond = rows / totalSeconds;
    std::printf("History writer: %d rows handed over as fast as the caller can (a run's thread), then flushed\n", rows);
    std::printf(
        "  caller: %.2f us processor time per row (the two clock readings around each call included), "
        "longest single call %.3f ms\n",
        callerMicroseconds, longestCall * 1e3);
    std::printf("  writer: all rows in the file %.0f ms after the first (%.0f rows/s), %.0f ms after the last\n",
                totalSeconds * 1e3, rowsPerSecond, drainSeconds * 1e3);
    std::printf("  processor time of both threads: %.0f ms (%.2f us per row); file %.1f MiB\n", cpu, cpu * 1e3 / rows,
                static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0));
    const bool fast = callerMicroseconds <= goalCallerMicroseconds &&
                      longestCall * 1e3 <= goalLongestCallMilliseconds && rowsPerSecond >= goalRowsPerSecond;
    // At the small size a busy machine's noise outweighs the rows; a lost row fails at any size.
    const char* verdict = !complete ? "MISSED (rows lost)"
                          : fast    ? "met"
                          : isSmall ? "not judged at this size"
                                    : "MISSED";
    std::printf(
        "  goal (every row kept, <= %.1f us per row and <= %.0f ms for any call on the caller's thread, "
        ">= %.0f rows/s written): %s\n",
        goalCallerMicroseconds, goalLongestCallMilliseconds, goalRowsPerSecond, verdict);
    return complete && (fast || isSmall) ? 0 : 1;
}
