// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The page check's cost: the time it adds to each page of about 100 KB (the body is read anyway; the check
// is the scan of it), and the peak memory of checking one 50 MB page against one 50 KB page, each in a
// fresh process (this program, started again with "memory BYTES").
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/CpuClock.h"
#include "bench/http/PeakMemory.h"
#include "bench/linkcheck/CheckedRunBench.h"
#include "bench/linkcheck/MemoryComparison.h"
#include "bench/linkcheck/PageWriter.h"
#include "platform/html/HtmlListener.h"
#include "platform/html/HtmlScanner.h"
#include "platform/http/answer/ResponseHead.h"
#include "submission/linkcheck/PageCheck.h"

namespace {

using mervosk::bench::peakResidentMebibytes;
using mervosk::bench::threadCpuMilliseconds;

using namespace mervosk;
using Mention = bench::PageWriter::Mention;

constexpr double kGoalMillisecondsPer100Kb = 1.0;
constexpr std::size_t kPageBytes = 100 * 1024;
constexpr std::size_t kPieceBytes = 16 * 1024;  // as reads from a socket hand the body on
const std::string kDomain = "example.com";

http::ResponseHead pageHead() {
    http::ResponseHead head;
    head.status = 200;
    head.contentType = "text/html; charset=utf-8";
    return head;
}

submission::LinkVerdict::Kind expectedKind(Mention mention) {
    switch (mention) {
        case Mention::Link:
            return submission::LinkVerdict::Kind::Link;
        case Mention::NofollowLink:
            return submission::LinkVerdict::Kind::Nofollow;
        case Mention::Text:
            return submission::LinkVerdict::Kind::TextOnly;
        case Mention::None:
            break;
    }
    return submission::LinkVerdict::Kind::None;
}

// The child: checks one page of `bytes` made on the fly and prints its peak resident size and the verdict.
int measureMemory(std::uint64_t bytes) {
    const auto domain = submission::LinkDomain::fromTyped(kDomain);
    bench::PageWriter writer(kDomain, 7);
    submission::PageCheck check(*domain, pageHead());
    writer.stream(bytes, kPieceBytes, Mention::Link, [&](std::string_view piece) { check.feed(piece); });
    const submission::LinkVerdict verdict = check.finish();
    std::printf("%.2f %s\n", peakResidentMebibytes(),
                verdict.kind == submission::LinkVerdict::Kind::Link ? "ok" : "wrong");
    return 0;
}

// Hears nothing: what the scan costs without the rules of the check.
struct Deaf : html::HtmlListener {
    void onLink(std::string_view, std::string_view) override {}
    void onMeta(std::string_view, std::string_view) override {}
    void onCharsetDeclaration(std::string_view) override {}
    void onText(std::string_view) override {}
    void onTextBreak() override {}
};

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// The scan alone, page after page as a run would check them; compareCheckedRuns gives the same end to end.
bool timePages(int pages) {
    const auto domain = submission::LinkDomain::fromTyped(kDomain);
    bench::PageWriter writer(kDomain, 1);
    const Mention mentions[] = {Mention::Link, Mention::NofollowLink, Mention::Text, Mention::None};
    std::vector<std::string> bodies;
    std::vector<Mention> bodyMentions;
    for (int i = 0; i < 20; ++i) {
        bodyMentions.push_back(mentions[i % 4]);
        bodies.push_back(writer.page(kPageBytes, bodyMentions.back()));
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> scanOnly;  // the HTML scan with nobody listening
    std::size_t totalBytes = 0;
    bool right = true;
    for (int i = -5; i < pages; ++i) {  // five to warm up
        const std::size_t which = static_cast<std::size_t>(i < 0 ? -i : i) % bodies.size();
        const std::string_view body = bodies[which];
        const double scanStarted = threadCpuMilliseconds();
        {
            Deaf deaf;
            html::HtmlScanner scanner(deaf, "text/html; charset=utf-8");
            for (std::size_t at = 0; at < body.size(); at += kPieceBytes) {
                scanner.feed(body.substr(at, kPieceBytes));
            }
            scanner.finish();
        }
        const double scanMs = threadCpuMilliseconds() - scanStarted;
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = threadCpuMilliseconds();
        submission::PageCheck check(*domain, pageHead());
        for (std::size_t at = 0; at < body.size(); at += kPieceBytes) {
            check.feed(body.substr(at, kPieceBytes));
        }
        const submission::LinkVerdict verdict = check.finish();
        const double cpuMs = threadCpuMilliseconds() - cpuStarted;
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        right = right && verdict.kind == expectedKind(bodyMentions[which]);
        if (i >= 0) {
            wall.push_back(wallMs);
            cpu.push_back(cpuMs);
            scanOnly.push_back(scanMs);
            totalBytes += body.size();
        }
    }
    const double averageKb = static_cast<double>(totalBytes) / static_cast<double>(pages) / 1024.0;
    const double per100Kb = percentile(cpu, 0.5) * 100.0 / averageKb;
    double wallSum = 0;
    for (const double ms : wall) {
        wallSum += ms;
    }
    std::printf("Page check without the network: %d pages of %.0f KB on average, fed in pieces of %zu KB\n", pages,
                averageKb, kPieceBytes / 1024);
    std::printf("  wall ms per page: median %.3f, mean %.3f, 95th percentile %.3f\n", percentile(wall, 0.5),
                wallSum / static_cast<double>(wall.size()), percentile(wall, 0.95));
    std::printf("  processor ms per page: median %.3f, best %.3f (%.0f MB/s)\n", percentile(cpu, 0.5),
                percentile(cpu, 0.0), averageKb / 1024.0 / (percentile(cpu, 0.5) / 1000.0));
    std::printf("  of which decoding and libxml2's parse (processor ms per page, median): %.3f\n",
                percentile(scanOnly, 0.5));
    std::printf("  extra time per 100 KB page (median processor time): %.3f ms  %s (goal <= %.1f ms)\n", per100Kb,
                per100Kb <= kGoalMillisecondsPer100Kb ? "met" : "MISSED", kGoalMillisecondsPer100Kb);
    if (!right) {
        std::printf("  WRONG VERDICT on some page\n");
    }
    return right;
}

bool compareMemory() {
    return bench::compareLargeAndSmallPage("Page check, peak resident size", [](std::uint64_t bytes) {
        return std::vector<std::string>{"memory", std::to_string(bytes)};
    });
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "memory") == 0) {
            return measureMemory(std::strtoull(argv[2], nullptr, 10));
        }
        if (argc == 3 && std::strcmp(argv[1], "run-memory") == 0) {
            return bench::measureRunMemory(argv[2]);
        }
        const char* small = std::getenv("MERVOSK_BENCH_SMALL");
        const int pages = (small != nullptr && std::strcmp(small, "1") == 0) ? 100 : 2000;
        const bool timed = timePages(pages);
        const bool measured = compareMemory();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("mervosk-bench-linkcheck-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const bool ran = bench::compareCheckedRuns(folder, pages);
        const bool robotsRan = bench::compareRobotsRuns(folder, pages, pages / 10);
        const bool ranMeasured = bench::compareRunMemory(folder);
        std::filesystem::remove_all(folder);
        // A missed goal is a figure to read; only a wrong verdict or a failed measurement fails the run.
        return timed && measured && ran && robotsRan && ranMeasured ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
