// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/WrkRun.h"

#include <cstdlib>

#include "bench/http/ChildProcess.h"
#include "bench/http/NginxServer.h"

namespace mervosk::bench {

// Reads wrk's report line by line while it runs: the "Requests/sec:" line gives the rate, and the
// count before " requests in " divides wrk's own processor time into a cost per request.
std::optional<WrkRun> runWrk(const std::string& url, int seconds) {
    const auto wrk = findProgram("wrk");
    if (!wrk) {
        return std::nullopt;
    }
    // One thread and one connection, so requests go one after another for `seconds`.
    ChildProcess child({wrk->string(), "-t1", "-c1", "-d" + std::to_string(seconds) + "s", url}, true);
    std::optional<double> rate;
    double requests = 0;
    // The last line is empty only at the end of the output.
    for (int blank = 0; blank < 2;) {
        const std::string line = child.readLine();
        if (line.empty()) {
            ++blank;
            continue;
        }
        if (line.rfind("Requests/sec:", 0) == 0) {
            // 13 is the length of "Requests/sec:", so strtod parses the figure after it, skipping
            // its leading spaces.
            rate = std::strtod(line.c_str() + 13, nullptr);
        } else if (const auto at = line.find(" requests in "); at != std::string::npos) {
            requests = std::strtod(line.c_str(), nullptr);
        }
    }
    const ChildProcess::Usage usage = child.wait();
    // A failed run or a missing figure gives nothing; requests <= 0 also keeps the division below
    // from dividing by zero.
    if (usage.exitStatus != 0 || !rate || requests <= 0) {
        return std::nullopt;
    }
    return WrkRun{*rate, usage.cpuSeconds / requests};
}

}  // namespace mervosk::bench
