// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/WrkRun.h"

#include <cstdlib>

#include "bench/http/ChildProcess.h"
#include "bench/http/NginxServer.h"

namespace mervosk::bench {

std::optional<double> wrkRequestsPerSecond(const std::string& url, int seconds) {
    const auto wrk = findProgram("wrk");
    if (!wrk) {
        return std::nullopt;
    }
    ChildProcess child({wrk->string(), "-t1", "-c1", "-d" + std::to_string(seconds) + "s", url}, true);
    std::optional<double> rate;
    // The last line is empty only at the end of the output.
    for (int blank = 0; blank < 2;) {
        const std::string line = child.readLine();
        if (line.empty()) {
            ++blank;
            continue;
        }
        if (line.rfind("Requests/sec:", 0) == 0) {
            rate = std::strtod(line.c_str() + 13, nullptr);
        }
    }
    if (child.wait().exitStatus != 0) {
        return std::nullopt;
    }
    return rate;
}

}  // namespace mervosk::bench
