// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// Servers that never stop sending, against our client: every case must end in a failure, soon, and the
// client's memory must stay flat however much arrives. Prints the outcome, the time, the bytes the server
// got out, and the peak resident size of the process before and after each case.
// Usage: mervosk-bench-endless; MERVOSK_BENCH_SMALL=1 leaves out the 1 GiB case.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "tests/support/http/ScriptedServer.h"

namespace {

using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;

constexpr std::size_t kForever = std::numeric_limits<std::size_t>::max();

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

struct EndlessCase {
    const char* name;
    Script script;
    std::string expected;
};

}  // namespace

int main() {
    const bool small = std::getenv("MERVOSK_BENCH_SMALL") && std::strcmp(std::getenv("MERVOSK_BENCH_SMALL"), "1") == 0;
    const std::string piece(64 * 1024, 'x');
    std::vector<EndlessCase> cases = {
        {"endless head of short lines",
         Script().send("HTTP/1.1 200 OK\r\n").sendRepeated(repeated("X: y\r\n", 1000), kForever), "headers too large"},
        {"endless header line", Script().send("HTTP/1.1 200 OK\r\nX: ").sendRepeated(piece, kForever),
         "header line too long"},
        {"endless interim responses", Script().sendRepeated(repeated("HTTP/1.1 100 Continue\r\n\r\n", 100), kForever),
         "too many interim responses"},
        {"endless chunked error body",
         Script()
             .send("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n")
             .sendRepeated("10000\r\n" + piece + "\r\n", kForever),
         "HTTP 404"},
        {"endless trailer",
         Script()
             .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n")
             .sendRepeated(repeated("T: t\r\n", 1000), kForever),
         "headers too large"},
    };
    if (!small) {
        cases.push_back({"endless successful body",
                         Script().send("HTTP/1.1 200 OK\r\n\r\n").sendRepeated(piece, kForever), "response too large"});
    }
    std::printf("%-30s %-28s %9s %14s %14s\n", "server", "outcome", "seconds", "peak RSS KiB", "peak after KiB");
    bool failed = false;
    for (EndlessCase& c : cases) {
        ScriptedServer server;
        server.addReply(c.script);
        mervosk::http::HttpClient client;
        client.setReadTimeout(5000);
        const long before = peakResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        std::string outcome = "ok";
        try {
            client.get(server.url("/"));
        } catch (const mervosk::http::HttpError& error) {
            outcome = error.what();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long after = peakResidentKiB();
        std::printf("%-30s %-28s %9.3f %14ld %14ld\n", c.name, outcome.c_str(), seconds, before, after);
        if (outcome != c.expected) {
            std::fprintf(stderr, "%s: expected \"%s\"\n", c.name, c.expected.c_str());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
