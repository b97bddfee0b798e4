// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/linkcheck/MemoryComparison.h"

#include <cstdio>
#include <cstring>

#include "bench/http/ChildProcess.h"

namespace mervosk::bench {
namespace {

// The goal applies to the large page's peak minus the small page's peak. Missing it is printed but
// does not fail the comparison.
constexpr double kGoalExtraMebibytes = 5.0;

bool childPeakMemory(std::vector<std::string> arguments, double& mebibytes) {
    // /proc/self/exe starts this same program again, so the child runs the measuring branch of
    // main.
    arguments.insert(arguments.begin(), "/proc/self/exe");
    ChildProcess child(arguments, true);
    const std::string line = child.readLine();
    const ChildProcess::Usage usage = child.wait();
    char verdict[16] = {};
    // Success needs exit status 0, both fields parsed and the word "ok". %15s keeps the word
    // within verdict's 16 bytes.
    return usage.exitStatus == 0 && std::sscanf(line.c_str(), "%lf %15s", &mebibytes, verdict) == 2 &&
           std::strcmp(verdict, "ok") == 0;
}

}  // namespace

bool compareLargeAndSmallPage(const std::string& what,
                              const std::function<std::vector<std::string>(std::uint64_t bytes)>& argumentsFor) {
    double large = 0;
    double small = 0;
    // The large page is measured first. If it fails, the small page is not measured at all.
    if (!childPeakMemory(argumentsFor(kLargePage), large) || !childPeakMemory(argumentsFor(kSmallPage), small)) {
        std::printf("%s: measurement failed\n", what.c_str());
        return false;
    }
    // For example, 12.3 MiB against 9.1 MiB gives 3.2 MiB, which meets the goal.
    const double extra = large - small;
    std::printf("%s: 50 MB page %.1f MiB, 50 KB page %.1f MiB, difference %.1f MiB  %s (goal <= %.0f MiB)\n",
                what.c_str(), large, small, extra, extra <= kGoalExtraMebibytes ? "met" : "MISSED",
                kGoalExtraMebibytes);
    return true;
}

}  // namespace mervosk::bench
