// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// mervosk-submit --jobs 1, 4, 16 and 64 over templates against a loopback server that answers each request
// after a delay, beside the ideal (templates × delay ÷ jobs), with the processor time per template.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/http/ChildProcess.h"
#include "bench/http/LoopbackServer.h"
#include "bench/http/TemplateImport.h"
#include "platform/http/HttpClient.h"
#include "platform/os/ExecutableDir.h"
#include "tests/support/tls/TlsServer.h"

namespace fs = std::filesystem;
using mervosk::bench::ChildProcess;
using mervosk::bench::importTemplates;

namespace {

// What one run of mervosk-submit took: wall seconds, the child's processor time, rows that report
// success, and whether the rows came numbered 1, 2, 3… in order.
struct Timing {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t successes = 0;
    bool inOrder = true;
};

// The clock starts before the child, so wall time includes the program's own start; successes are
// counted by the "\t成功\t" field of each row.
Timing runTool(const fs::path& submit, const fs::path& db, int jobs) {
    const auto start = std::chrono::steady_clock::now();
    // The history has a benchmark of its own (bench/history); this one times the requests.
    ChildProcess child(
        {submit.string(), "--no-history", "--db", db.string(), "--jobs", std::to_string(jobs), "bench.example"}, true,
        true);
    Timing timing;
    std::size_t expected = 1;
    // Reading stops at the first empty line.
    for (std::string line = child.readLine(); !line.empty(); line = child.readLine()) {
        timing.successes += line.find("\t成功\t") != std::string::npos ? 1 : 0;
        // Each row must begin with its own number and a tab; once one does not, inOrder stays
        // false, e.g. a third row starting "4\t" fails the prefix "3\t".
        timing.inOrder = timing.inOrder && line.rfind(std::to_string(expected) + "\t", 0) == 0;
        ++expected;
    }
    const ChildProcess::Usage usage = child.wait();
    // Taken after wait(), so the wall time also covers the child's exit.
    timing.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpuSeconds = usage.cpuSeconds;
    return timing;
}

// Seconds per request on one kept connection, best of three rounds (the connection and handshake excluded).
double perKeptRequest(mervosk::http::HttpClient& client, const std::string& url, std::size_t requests) {
    client.get(url);  // connects (and shakes hands) outside the timing
    // Starts high so the first round replaces it; the best of three rounds keeps a passing
    // slowdown out of the figure.
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < requests; ++i) {
            client.get(url);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // e.g. a best round of 0.05 s over 5,000 requests gives 10 us per request.
    return best / static_cast<double>(requests);
}

// The cost of TLS on a kept connection against plain HTTP, same server code both ways.
void compareTlsWithPlain(const fs::path& folder, std::size_t requests) {
    mervosk::testsupport::TestCertificates certificates(folder);
    const auto certificate = certificates.issue("bench", "IP:127.0.0.1");
    mervosk::testsupport::TlsServer tls(certificate);
    mervosk::testsupport::TlsServer plain(certificate, true, false);
    mervosk::http::HttpClient tlsClient;
    tlsClient.setReadTimeout(5000);
    // Only the TLS client is given the authority's file, so it can verify the certificate issued
    // for IP 127.0.0.1.
    tlsClient.allowHttps(certificates.caFile().string());
    mervosk::http::HttpClient plainClient;
    plainClient.setReadTimeout(5000);
    // Each client talks to its own server with the same number of requests, so the ratio printed
    // below compares like with like.
    const double plainSeconds = perKeptRequest(plainClient, plain.url("/k"), requests);
    const double tlsSeconds = perKeptRequest(tlsClient, tls.url("/k"), requests);
    std::printf(
        "kept connection, %zu requests: plain %.1f us/request, TLS %.1f us/request, TLS/plain %.2fx "
        "(goal: under 2x)\n",
        requests, plainSeconds * 1e6, tlsSeconds * 1e6, tlsSeconds / plainSeconds);
}

}  // namespace

// Defaults to 2,000 templates answered after 50 ms; MERVOSK_BENCH_SMALL set to exactly "1" shrinks
// this to 200 at 10 ms.
int main() {
    std::size_t templates = 2000;
    auto delay = std::chrono::milliseconds(50);
    if (const char* small = std::getenv("MERVOSK_BENCH_SMALL"); small && std::strcmp(small, "1") == 0) {
        templates = 200;
        delay = std::chrono::milliseconds(10);
    }
    // Line-buffered, so each row shows as soon as it is printed even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        const fs::path bin = mervosk::os::executableDir();
        // The process id keeps two runs at once from sharing a folder.
        const fs::path folder = fs::temp_directory_path() / ("mervosk-bench-jobs-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const mervosk::bench::LoopbackServer server(delay);
        {
            std::ofstream out(folder / "templates.txt");
            for (std::size_t i = 0; i < templates; ++i) {
                // Every line names a path of its own, /t/0 to /t/1999 by default, all on the one
                // server's port.
                out << "http://127.0.0.1:" << server.port() << "/t/" << i << "?site=@#$@#$\n";
            }
        }
        // The braces above have already closed the ofstream, so the file is complete before the
        // import reads it.
        const fs::path db = folder / "db1.mdb";
        importTemplates(bin, folder / "templates.txt", db);
        std::printf("%zu templates, each answered after %lld ms\n", templates, static_cast<long long>(delay.count()));
        std::printf("%-8s %9s %9s %8s %16s %10s\n", "jobs", "seconds", "ideal", "ratio", "CPU us/template",
                    "succeeded");
        bool allGood = true;
        for (const int jobs : {1, 4, 16, 64}) {
            const Timing t = runTool(bin / "mervosk-submit", db, jobs);
            // e.g. 2,000 templates × 0.05 s ÷ 16 jobs = 6.25 s, so the 1.30x goal allows 8.125 s.
            const double ideal = static_cast<double>(templates) * std::chrono::duration<double>(delay).count() / jobs;
            std::printf("%-8d %9.3f %9.3f %7.2fx %16.1f %10zu%s%s\n", jobs, t.seconds, ideal, t.seconds / ideal,
                        t.cpuSeconds * 1e6 / static_cast<double>(templates), t.successes,
                        jobs == 16 ? "  (goal: within 1.30x)" : "", t.inOrder ? "" : "  ROWS OUT OF ORDER");
            // The exit status fails when any job count gives rows out of order or a template that
            // did not succeed; the timings alone never fail it.
            allGood = allGood && t.inOrder && t.successes == templates;
        }
        // With 2,000 templates this is 5,000 requests a round.
        compareTlsWithPlain(folder, templates * 5 / 2);
        // Reached only when nothing threw; after an exception the folder stays behind.
        fs::remove_all(folder);
        return allGood ? 0 : 1;
    } catch (const std::exception& e) {
        // Any exception, from setup or from a run, ends the benchmark with status 1.
        std::fprintf(stderr, "mervosk-bench-jobs: %s\n", e.what());
        return 1;
    }
}
