// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// A program that writes one run into a history file and then ends the way the test asks: so that a
// test can kill a writer, run two at once, or fill the disk under one, without harming its own process.
//
//   history-writer-child FILE DOMAIN finish|stop|kill|full ROWS FLUSH_MS BUSY_MS [END_MS]
//
// END_MS: how long the end may wait for the file (the writer's own patience when not given).
// Warnings go to stderr, one line each. "kill": after the rows, waits a second, adds five rows more and
// kills itself at once (SIGKILL). "full": the process may write files of 256 KiB at most.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "submission/history/HistoryWriter.h"

using namespace mervosk::history;

namespace {

HistoryRow rowFor(int sequence, int rows, const std::string& padding) {
    HistoryRow row;
    row.sequence = sequence;
    row.templateId = rows - sequence + 1;
    row.templateText = "http://t" + std::to_string(sequence) + ".test/?u=@#$@#$" + padding;
    row.url = "http://t" + std::to_string(sequence) + ".test/?u=child" + padding;
    row.status = sequence % 3 == 0 ? "失败" : "成功";
    row.reason = sequence % 3 == 0 ? "HTTP 404" : "";
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr,
                     "usage: history-writer-child FILE DOMAIN finish|stop|kill|full ROWS FLUSH_MS BUSY_MS [END_MS]\n");
        return 2;
    }
    const std::string mode = argv[3];
    const int rows = std::atoi(argv[4]);
    HistoryWriter::Limits limits;
    limits.flushEvery = std::chrono::milliseconds(std::atoi(argv[5]));
    limits.busyWait = std::chrono::milliseconds(std::atoi(argv[6]));
    std::string padding;
    if (mode == "full") {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the process
        const rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        padding = "&" + std::string(400, 'x');
    }

    HistoryWriter writer(
        argv[1], [](const std::string& warning) { std::fprintf(stderr, "warning: %s\n", warning.c_str()); }, limits);
    HistoryRun run;
    run.domain = argv[2];
    run.store = "db1.mdb";
    run.frontEnd = FrontEnd::Console;
    const auto key = writer.beginRun(run);
    HistoryRunEnd end;
    for (int i = 1; i <= rows; ++i) {
        writer.addRow(key, rowFor(i, rows, padding));
        ++end.rows;
        end.successes += i % 3 == 0 ? 0 : 1;
        // Paced, so that two children write at the same time for a while.
        if (i % 50 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (mode == "kill") {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int i = rows + 1; i <= rows + 5; ++i) {
            writer.addRow(key, rowFor(i, rows, padding));
        }
        std::raise(SIGKILL);
    }
    end.stopped = mode == "stop";
    end.finished = mode != "stop";
    writer.endRun(key, end);
    if (argc == 8) {
        writer.finish(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[7])));
    }
    std::printf("run completed\n");
    return 0;
}
