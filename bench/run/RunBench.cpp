// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// A submission run of N templates (default 10,000) against a loopback keep-alive server, through
// mervosk-submit, beside curl fetching the same N addresses; then the run's own cost per template
// (everything but the request), from the same run in-process against the bare client; then a run of
// 20,000 templates against nginx beside `wrk -t1 -c1` on the same nginx, on a kept connection and with a
// new connection per request, as a ratio of request rates: with --no-history and as run by default, with the
// history (kept in a folder of the benchmark's own, fresh for each run).
// Usage: mervosk-bench-run [--templates N]; MERVOSK_BENCH_SMALL=1 makes N small.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/CurlRun.h"
#include "bench/http/NginxServer.h"
#include "bench/http/TemplateImport.h"
#include "bench/http/WrkRun.h"
#include "platform/http/HttpClient.h"
#include "platform/os/ExecutableDir.h"
#include "submission/AddressForming.h"
#include "submission/SubmitProc.h"

namespace {

using mervosk::bench::ChildProcess;
using mervosk::bench::importTemplates;
namespace fs = std::filesystem;

constexpr const char* kDomain = "bench.example";

struct Timing {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t successes = 0;
};

// Counts rows and does nothing else, so the in-process run costs only what the run itself does.
class NullWindow : public mervosk::submission::RunWindow {
public:
    std::string domainText() override { return kDomain; }
    void AddResultRow(const mervosk::submission::ResultRow& row) override {
        m_successes += row.status == mervosk::submission::kStatusSuccess ? 1 : 0;
    }
    void SetProgressText(const std::string&) override {}
    void setSubmitEnabled(bool) override {}
    void showCompletionNotice(const std::string&) override {}
    void showStoreError(const std::string& message) override { std::fprintf(stderr, "store: %s\n", message.c_str()); }
    void showInformation(const std::string&, const std::string&) override {}
    void showPlainMessage(const std::string&) override {}
    std::size_t successes() const { return m_successes; }

private:
    std::size_t m_successes = 0;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<std::string> writeTemplates(const fs::path& file, unsigned port, std::size_t count,
                                        const std::string& path = "/t/") {
    std::ofstream out(file);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string linkTemplate =
            "http://127.0.0.1:" + std::to_string(port) + path + std::to_string(i) + "?site=@#$@#$";
        out << linkTemplate << '\n';
        addresses.push_back(mervosk::submission::formAddress(linkTemplate, kDomain));
    }
    return addresses;
}

// The history file the tool keeps when run with it: the benchmark's own (see main).
fs::path historyFile;

void removeHistory() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(historyFile.string() + suffix, ignored);
    }
}

Timing runTool(const fs::path& submit, const fs::path& db, bool quiet = false, bool history = false) {
    std::vector<std::string> argv{submit.string(), "--db", db.string(), kDomain};
    if (history) {
        removeHistory();
    } else {
        argv.insert(argv.begin() + 1, "--no-history");
    }
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child(argv, true, quiet);
    Timing timing;
    for (std::string line = child.readLine(); !line.empty(); line = child.readLine()) {
        timing.successes += line.find("\t成功\t") != std::string::npos ? 1 : 0;
    }
    const ChildProcess::Usage usage = child.wait();
    timing.seconds = seconds(start);
    timing.cpuSeconds = usage.cpuSeconds;
    return timing;
}

Timing runCurl(const std::vector<std::string>& addresses) {
    const std::optional<mervosk::bench::CurlRun> curl = mervosk::bench::runCurl(addresses);
    if (!curl) {
        throw std::runtime_error("curl not found");
    }
    return {curl->seconds, curl->cpuSeconds, curl->succeeded ? addresses.size() : 0};
}

double inProcessRun(const fs::path& db, std::size_t expected) {
    auto window = std::make_shared<NullWindow>();
    const auto start = std::chrono::steady_clock::now();
    mervosk::submission::SubmitProc({std::make_shared<mervosk::submission::TemplateStore>(db), window,
                                     std::make_shared<mervosk::submission::RunHandle>()});
    const double elapsed = seconds(start);
    if (window->successes() != expected) {
        std::fprintf(stderr, "in-process run: %zu of %zu succeeded\n", window->successes(), expected);
    }
    return elapsed;
}

double bareClient(const std::vector<std::string>& addresses) {
    mervosk::http::HttpClient client;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& address : addresses) {
        client.setReadTimeout(mervosk::submission::kRunReadTimeoutMs);
        client.get(address);
    }
    return seconds(start);
}

// mervosk-submit and wrk against the same nginx, alternating, best of five each to keep out the noise of
// a shared machine. Skipped, not failed, without nginx or wrk.
void compareWithWrk(const fs::path& bin, const fs::path& folder, std::size_t templates) {
    std::string why;
    const auto nginx = mervosk::bench::NginxServer::start(why);
    if (!nginx) {
        std::printf("against nginx: skipped, %s\n", why.c_str());
        return;
    }
    if (!mervosk::bench::findProgram("wrk")) {
        std::printf("against nginx: skipped, wrk not found (Debian package wrk)\n");
        return;
    }
    const bool small = templates < 5000;
    std::printf("%-16s %9s %13s | %-27s | %-27s | %s\n", "against nginx", "templates", "wrk -t1 -c1/s",
                "--no-history: /s ratio goal", "with history: /s ratio goal", "CPU us: ours plain/history/wrk");
    struct Workload {
        const char* name;
        const char* path;
        double goal;
        double historyGoal;
    };
    bool allMet = true;
    for (const Workload& workload :
         {Workload{"kept connection", "/t/", 0.85, 0.85}, Workload{"new connections", "/close/", 0.90, 0.95}}) {
        const fs::path text = folder / "nginx-templates.txt";
        writeTemplates(text, nginx->port(), templates, workload.path);
        const fs::path db = folder / "nginx-db1.mdb";
        importTemplates(bin, text, db);
        double ours = 0;
        double oursCpu = 1e9;
        double recorded = 0;
        double recordedCpu = 1e9;
        mervosk::bench::WrkRun wrk;
        wrk.cpuSecondsPerRequest = 1e9;
        std::size_t succeeded = templates;
        for (int round = 0; round < (small ? 3 : 5); ++round) {
            const std::optional<mervosk::bench::WrkRun> peer = mervosk::bench::runWrk(
                "http://127.0.0.1:" + std::to_string(nginx->port()) + workload.path + "0", small ? 1 : 2);
            if (!peer) {
                std::printf("against nginx: skipped, wrk gave no figure\n");
                return;
            }
            wrk.requestsPerSecond = std::max(wrk.requestsPerSecond, peer->requestsPerSecond);
            wrk.cpuSecondsPerRequest = std::min(wrk.cpuSecondsPerRequest, peer->cpuSecondsPerRequest);
            const Timing run = runTool(bin / "mervosk-submit", db, true);
            succeeded = std::min(succeeded, run.successes);
            ours = std::max(ours, static_cast<double>(templates) / run.seconds);
            oursCpu = std::min(oursCpu, run.cpuSeconds / static_cast<double>(templates));
            const Timing kept = runTool(bin / "mervosk-submit", db, true, true);
            succeeded = std::min(succeeded, kept.successes);
            recorded = std::max(recorded, static_cast<double>(templates) / kept.seconds);
            recordedCpu = std::min(recordedCpu, kept.cpuSeconds / static_cast<double>(templates));
        }
        const double ratio = ours / wrk.requestsPerSecond;
        const double historyRatio = recorded / wrk.requestsPerSecond;
        const auto verdict = [small](double value, double goal) {
            return small ? "" : value >= goal ? " met" : " MISSED";
        };
        std::printf("%-16s %9zu %13.0f | %8.0f %5.2fx %4.2fx%-7s | %8.0f %5.2fx %4.2fx%-7s | %.1f/%.1f/%.1f%s\n",
                    workload.name, templates, wrk.requestsPerSecond, ours, ratio, workload.goal,
                    verdict(ratio, workload.goal), recorded, historyRatio, workload.historyGoal,
                    verdict(historyRatio, workload.historyGoal), oursCpu * 1e6, recordedCpu * 1e6,
                    wrk.cpuSecondsPerRequest * 1e6, succeeded == templates ? "" : "  (some requests failed)");
        allMet = allMet && ratio >= workload.goal && historyRatio >= workload.historyGoal;
    }
    if (!small) {
        std::printf("against nginx: %s\n", allMet ? "every goal met" : "GOALS MISSED");
    }
    if (small) {
        std::printf("(%zu templates: the tool's start-up weighs in; the goals are for 20000)\n", templates);
    }
}

void printRow(const char* what, std::size_t n, const Timing& t) {
    std::printf("%-22s %9zu %9.3f %13.0f %14.1f %9zu\n", what, n, t.seconds, static_cast<double>(n) / t.seconds,
                t.cpuSeconds * 1e6 / static_cast<double>(n), t.successes);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t templates = 10000;
    // Enough requests that the tool's start-up (a few milliseconds) is not what the ratio measures.
    std::size_t nginxTemplates = 20000;
    if (const char* small = std::getenv("MERVOSK_BENCH_SMALL"); small && std::strcmp(small, "1") == 0) {
        templates = 300;
        nginxTemplates = 300;
    }
    if (argc == 3 && std::strcmp(argv[1], "--templates") == 0) {
        templates = std::strtoul(argv[2], nullptr, 10);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: mervosk-bench-run [--templates N]\n");
        return 2;
    }
    // The tool's notice goes to the shared stderr; keep our table in step with it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        const fs::path bin = mervosk::os::executableDir();
        const fs::path folder = fs::temp_directory_path() / ("mervosk-bench-run-" + std::to_string(getpid()));
        fs::create_directories(folder / "data");
        // The tool's history goes here, never into the user's.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        historyFile = folder / "data" / "Mervosk" / "history.sqlite";
        ChildProcess server({(bin / "mervosk-bench-http-server").string()}, true);
        const unsigned port = static_cast<unsigned>(std::stoul(server.readLine()));

        const auto addresses = writeTemplates(folder / "templates.txt", port, templates);
        const fs::path db = folder / "db1.mdb";
        importTemplates(bin, folder / "templates.txt", db);

        std::printf("%-22s %9s %9s %13s %14s %9s\n", "client", "templates", "seconds", "templates/s", "CPU us/template",
                    "succeeded");
        const Timing ours = runTool(bin / "mervosk-submit", db);
        printRow("mervosk-submit", templates, ours);
        const Timing curl = runCurl(addresses);
        printRow("curl", templates, curl);
        std::printf("%-22s speed %.2fx curl, CPU per template %.2fx curl\n", "ratio", curl.seconds / ours.seconds,
                    ours.cpuSeconds / curl.cpuSeconds);

        // Best of three each, alternating, to keep loopback noise out of the difference.
        double run = 1e9;
        double bare = 1e9;
        for (int i = 0; i < 3; ++i) {
            run = std::min(run, inProcessRun(db, templates));
            bare = std::min(bare, bareClient(addresses));
        }
        std::printf("%-22s %.2f us per template (run %.3f s, bare client %.3f s; goal under 20 us)\n",
                    "run's own overhead", (run - bare) * 1e6 / static_cast<double>(templates), run, bare);
        server.terminate();

        compareWithWrk(bin, folder, nginxTemplates);
        fs::remove_all(folder);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-bench-run: %s\n", e.what());
        return 1;
    }
}
