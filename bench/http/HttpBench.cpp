// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// N sequential GETs against a loopback server, our client against Debian's curl (one process given the
// same list of addresses), once over one kept connection and once with a new connection per request.
// Usage: mervosk-bench-http [--requests N]; MERVOSK_BENCH_SMALL=1 makes N small.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/CurlRun.h"
#include "platform/http/HttpClient.h"
#include "platform/os/ExecutableDir.h"

namespace {

using mervosk::bench::ChildProcess;

// One client's run of one workload: wall time, CPU time spent, and requests counted as failed.
struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t failures = 0;
};

// User plus system CPU of this whole process, in seconds; the loopback server runs as a separate
// child process, so its work is not counted here.
double cpuSecondsOfSelf() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string urlFor(unsigned port, const std::string& path, std::size_t i) {
    return "http://127.0.0.1:" + std::to_string(port) + path + "?i=" + std::to_string(i);
}

Result runOurs(unsigned port, const std::string& path, std::size_t requests) {
    mervosk::http::HttpClient client;
    client.setReadTimeout(5000);
    Result result;
    const double cpuBefore = cpuSecondsOfSelf();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < requests; ++i) {
        try {
            client.get(urlFor(port, path, i));
        } catch (const mervosk::http::HttpError& error) {
            // Only the first failure is printed; the rest are only counted.
            if (result.failures++ == 0) {
                std::fprintf(stderr, "mervosk: %s\n", error.what());
            }
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = cpuSecondsOfSelf() - cpuBefore;
    return result;
}

// curl reports one success flag for the whole run, so any failure counts as all `requests`
// failing.
std::optional<Result> runCurl(unsigned port, const std::string& path, std::size_t requests) {
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < requests; ++i) {
        urls.push_back(urlFor(port, path, i));
    }
    const std::optional<mervosk::bench::CurlRun> curl = mervosk::bench::runCurl(urls);
    if (!curl) {
        return std::nullopt;
    }
    return Result{curl->seconds, curl->cpuSeconds, curl->succeeded ? 0 : requests};
}

// Requests/s is requests over seconds and CPU is in microseconds per request; e.g. 10000 requests
// in 2 s using 0.5 CPU s give 5000 requests/s and 50.0 us.
void printRow(const char* workload, const char* client, std::size_t requests, const Result& r) {
    std::printf("%-16s %-8s %9zu %9.3f %11.0f %14.1f %9zu\n", workload, client, requests, r.seconds,
                static_cast<double>(requests) / r.seconds, r.cpuSeconds * 1e6 / static_cast<double>(requests),
                r.failures);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t requests = 10000;
    if (const char* small = std::getenv("MERVOSK_BENCH_SMALL"); small && std::strcmp(small, "1") == 0) {
        requests = 300;
    }
    // Only the form "--requests N" is read; a later pair overrides an earlier one and the
    // environment setting. A value that is not a number parses as 0 and is rejected below.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--requests") == 0) {
            requests = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    if (requests == 0) {
        std::fprintf(stderr, "usage: mervosk-bench-http [--requests N]\n");
        return 2;
    }

    // The server program is started from this executable's folder with its standard output
    // captured. Returning from main destroys `server`, which sends it SIGTERM and reaps it.
    ChildProcess server({(mervosk::os::executableDir() / "mervosk-bench-http-server").string()}, true);
    // An empty or non-numeric first line, as when the server exits early, gives port 0.
    const unsigned port = static_cast<unsigned>(std::strtoul(server.readLine().c_str(), nullptr, 10));
    if (port == 0) {
        std::fprintf(stderr, "benchmark server did not start\n");
        return 1;
    }

    std::printf("%-16s %-8s %9s %9s %11s %14s %9s\n", "workload", "client", "requests", "seconds", "requests/s",
                "CPU us/request", "failures");
    bool failed = false;
    struct Workload {
        const char* name;
        const char* path;
    };
    // Each workload runs our client and then curl against the same server. Targets under "/close"
    // make the server close after every answer, so each request needs a new connection.
    for (const Workload& workload : {Workload{"kept connection", "/keep"}, Workload{"new connections", "/close"}}) {
        const Result ours = runOurs(port, workload.path, requests);
        printRow(workload.name, "mervosk", requests, ours);
        // Only our client's failures set the exit status; curl's failures are printed but do not.
        failed = failed || ours.failures > 0;
        const std::optional<Result> curl = runCurl(port, workload.path, requests);
        if (!curl) {
            std::printf("%-16s %-8s (curl not found)\n", workload.name, "curl");
            continue;
        }
        printRow(workload.name, "curl", requests, *curl);
        // Speed is curl's time over ours and CPU is ours over curl's, so a speed above 1 means
        // ours is faster, and a CPU ratio above 1 means ours spends more per request.
        std::printf("%-16s %-8s speed %.2fx curl, CPU per request %.2fx curl\n", workload.name, "ratio",
                    curl->seconds / ours.seconds, ours.cpuSeconds / curl->cpuSeconds);
    }
    return failed ? 1 : 0;
}
