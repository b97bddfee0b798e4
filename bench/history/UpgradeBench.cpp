// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The upgrade of a large history of format 1 (5 M rows: 50 runs of 100,000 pages; 100,000 rows with
// MERVOSK_BENCH_SMALL=1) to this version's format, as a run does it before its first request: the file looked at,
// its rows counted, its tables lifted and every ledger made again, in one transaction.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryUpgrade.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/history/FormatOneHistory.h"

namespace {

using namespace mervosk;
using Clock = std::chrono::steady_clock;

constexpr double goalRowsPerSecond = 1e6;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    const char* small = std::getenv("MERVOSK_BENCH_SMALL");
    const bool isSmall = small != nullptr && std::strcmp(small, "1") == 0;
    const testsupport::FormatOneShape shape{isSmall ? 10 : 50, isSmall ? 10000 : 100000, true};
    const std::int64_t rows = testsupport::rowsOf(shape);

    testsupport::TempFolder folder;
    const auto file = folder / "history.sqlite";
    try {
        auto start = Clock::now();
        testsupport::writeFormatOneHistory(file, shape);
        const double writeSeconds = secondsSince(start);

        start = Clock::now();
        const auto upgrade = history::HistoryUpgrade::needed(file);
        if (!upgrade || upgrade->rows() != rows) {
            std::fprintf(stderr, "upgrade bench: the file of format 1 was not found older with %lld rows\n",
                         static_cast<long long>(rows));
            return 1;
        }
        upgrade->run();
        const double upgradeSeconds = secondsSince(start);

        history::HistoryReader reader(file);
        const auto runs = reader.runs();
        std::int64_t kept = 0;
        for (const auto& run : runs) {
            kept += run.rows;
        }
        const std::size_t pages = reader.ledger("example.com").size();
        const bool complete = runs.size() == static_cast<std::size_t>(shape.runs) && kept == rows && pages > 0 &&
                              !history::HistoryUpgrade::needed(file);

        const double rowsPerSecond = static_cast<double>(rows) / upgradeSeconds;
        std::printf(
            "history upgrade: %lld rows of format 1 (written in %.1f s) upgraded in %.2f s: %.0f rows/s, "
            "%zu pages in the ledger\n",
            static_cast<long long>(rows), writeSeconds, upgradeSeconds, rowsPerSecond, pages);
        if (!complete) {
            std::fprintf(stderr, "upgrade bench: rows or runs lost (%zu runs, %lld rows)\n", runs.size(),
                         static_cast<long long>(kept));
            return 1;
        }
        const bool met = rowsPerSecond >= goalRowsPerSecond;
        // At the small size the fixed costs and a busy machine's noise outweigh the rows.
        std::printf("  goal (>= %.0f rows/s): %s\n", goalRowsPerSecond,
                    met       ? "met"
                    : isSmall ? "not judged at this size"
                              : "MISSED");
        return met || isSmall ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "upgrade bench: %s\n", e.what());
        return 1;
    }
}
