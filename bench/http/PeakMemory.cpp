// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/PeakMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace mervosk::bench {

namespace {

// Finds the VmHWM line of a /proc status file and converts its kB to MiB; e.g. "VmHWM:   20480 kB"
// gives 20.0. Returns -1 when the file cannot be opened or has no such line.
double peakOf(const std::string& statusFile) {
    std::ifstream status(statusFile);
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return -1;
}

}  // namespace

double peakResidentMebibytes() {
    return peakOf("/proc/self/status");
}

double peakResidentMebibytes(int pid) {
    return peakOf("/proc/" + std::to_string(pid) + "/status");
}

}  // namespace mervosk::bench
