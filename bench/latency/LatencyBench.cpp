// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// mervosk-submit against slow loopback sites: 5,000 templates over 100 hosts of 127.0.1.0/24, each request
// answered after a delay drawn from a seeded log-normal distribution (median 100 ms, a tail to 2 s, 1% never
// answered within the wait limit), over plain http and over https. For each job count it prints the wall time
// beside the ideal (the sum of the waits divided by the jobs, or the longest single wait if larger), the peak
// resident size and the processor time; the window (mervosk-window-harness, offscreen) runs at the larger counts.
//   mervosk-bench-latency [--check-links] [--jobs N,N...] [--http | --https] [--no-window] [--apart]
//   (MERVOSK_BENCH_SMALL=1: fewer templates, counts, shorter delays)
// --check-links checks every page (~100 KB each) at 64 jobs; --jobs, --http/--https and --no-window time one case.
// --apart puts the sites on cores of their own (five eighths of them) and the client on the rest, as when the sites
// are elsewhere: otherwise hundreds of TLS handshakes at the start time the sites as much as the client.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <queue>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/PeakMemory.h"
#include "bench/http/SlowSites.h"
#include "bench/http/TemplateImport.h"
#include "platform/os/ExecutableDir.h"
#include "tests/support/tls/TestCertificates.h"

namespace fs = std::filesystem;
using mervosk::bench::ChildProcess;
using mervosk::bench::SlowSites;
using Delays = std::vector<std::optional<std::chrono::milliseconds>>;

namespace {

using Clock = std::chrono::steady_clock;
const char* const kDomain = "bench.example";

struct Size {
    int hosts = 100;
    std::size_t templates = 5000;
    std::chrono::milliseconds median{100};
    std::chrono::milliseconds longest{2000};
    int waitLimitMs = 3000;  // above the longest delay: only the never-answered requests meet it
    std::vector<int> jobCounts{1, 16, 64, 256, 512};
    std::vector<int> windowJobCounts{64, 512};
    // One job would take a quarter of an hour over all templates; it runs over the first ones.
    std::size_t oneJobTemplates = 500;
};

Size smallSize() {
    Size size;
    size.hosts = 20;
    size.templates = 600;
    size.median = std::chrono::milliseconds(10);
    size.longest = std::chrono::milliseconds(200);
    size.waitLimitMs = 1500;
    size.jobCounts = {1, 64, 512};
    size.windowJobCounts = {512};
    size.oneJobTemplates = 60;
    return size;
}

struct Result {
    Clock::time_point start;
    double seconds = 0;
    double firstRequestMs = -1;  // when the sites saw the first request (none: -1)
    double firstRowSeconds = 0;  // when the first row came out
    double cpuSeconds = 0;
    double peakMebibytes = -1;
    std::size_t successes = 0;
    std::size_t rows = 0;
    bool inOrder = true;
    std::map<std::string, std::size_t> failures;  // by reason
};

// The wall time the waits allow at best with `jobs` requests at once.
double idealSeconds(const Delays& delays, std::size_t count, int waitLimitMs, int jobs) {
    double sum = 0;
    double longest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double wait = delays[i] ? static_cast<double>(delays[i]->count()) / 1000.0 : waitLimitMs / 1000.0;
        sum += wait;
        longest = std::max(longest, wait);
    }
    return std::max(sum / jobs, longest);
}

// The wall time at best when the workers take the templates in run order (the first line imported first), each
// the next one as soon as it is free: what the ideal leaves out is the tail, a long wait taken up late.
double inOrderSeconds(const Delays& delays, std::size_t count, int waitLimitMs, int jobs) {
    std::priority_queue<double, std::vector<double>, std::greater<>> freeAt;
    for (int i = 0; i < jobs; ++i) {
        freeAt.push(0);
    }
    double end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double wait = delays[i] ? static_cast<double>(delays[i]->count()) / 1000.0 : waitLimitMs / 1000.0;
        const double done = freeAt.top() + wait;
        freeAt.pop();
        freeAt.push(done);
        end = std::max(end, done);
    }
    return end;
}

std::size_t answeredAmong(const Delays& delays, std::size_t count) {
    return static_cast<std::size_t>(std::count_if(delays.begin(), delays.begin() + static_cast<long>(count),
                                                  [](const auto& delay) { return delay.has_value(); }));
}

// Reads the child's rows (the console's lines, numbered from 1) until `ended` says the run is over.
template <typename Ended>
Result follow(ChildProcess& child, const Clock::time_point start, const Ended& ended) {
    Result result;
    result.start = start;
    for (std::string line = child.readLine(); !line.empty(); line = child.readLine()) {
        result.peakMebibytes = std::max(result.peakMebibytes, mervosk::bench::peakResidentMebibytes(child.pid()));
        if (ended(line)) {
            break;
        }
        if (++result.rows == 1) {
            result.firstRowSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (const std::size_t at = line.find("\t失败\t"); at != std::string::npos) {
            const std::string reason = line.substr(at + std::strlen("\t失败\t"));
            ++result.failures[reason.substr(0, reason.find('\t'))];
        } else {
            ++result.successes;
        }
        result.inOrder = result.inOrder && line.rfind(std::to_string(result.rows) + "\t", 0) == 0;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

// The clients' command lines start with this: empty, or taskset with the clients' cores (--apart).
std::vector<std::string> clientPrefix;

std::vector<std::string> withClientPrefix(std::vector<std::string> argv) {
    argv.insert(argv.begin(), clientPrefix.begin(), clientPrefix.end());
    return argv;
}

Result runConsole(const fs::path& bin, const fs::path& db, int jobs, int waitLimitMs, bool https,
                  const fs::path& caFile, bool checkLinks) {
    std::vector<std::string> argv = {(bin / "mervosk-submit").string(),
                                     "--no-history",
                                     "--db",
                                     db.string(),
                                     "--jobs",
                                     std::to_string(jobs),
                                     "--timeout",
                                     std::to_string(waitLimitMs)};
    if (https) {
        argv.insert(argv.end(), {"--https", "--ca-file", caFile.string()});
    }
    if (checkLinks) {
        argv.emplace_back("--check-links");
    }
    argv.emplace_back(kDomain);
    const auto start = Clock::now();
    ChildProcess child(withClientPrefix(argv), true, true);
    Result result = follow(child, start, [](const std::string&) { return false; });
    const ChildProcess::Usage usage = child.wait();
    result.cpuSeconds = usage.cpuSeconds;
    return result;
}

// The main window, offscreen, its settings from a file; the run ends with its completion notice.
Result runWindow(const fs::path& bin, const fs::path& folder, const fs::path& db, int jobs, int waitLimitMs, bool https,
                 const fs::path& caFile, bool checkLinks) {
    const fs::path settings = folder / ("window-" + std::to_string(jobs) + ".conf");
    {
        std::ofstream out(settings);
        out << "[submit]\nhttps=" << (https ? "true" : "false") << "\njobs=" << jobs << "\ntimeoutMs=" << waitLimitMs
            << "\ncheckLinks=" << (checkLinks ? "true" : "false") << "\n";
        if (https) {
            out << "caFile=" << caFile.string() << "\n";
        }
    }
    const auto start = Clock::now();
    ChildProcess child(withClientPrefix({(bin / "mervosk-window-harness").string(), "--db", db.string(), "--settings",
                                         settings.string(), "--submit", kDomain, "--print-boxes", "--print-rows"}),
                       true, true);
    std::string box;
    Result result = follow(child, start, [&box](const std::string& line) {
        if (line.rfind("box\t", 0) == 0) {
            box = line;
            return true;
        }
        return false;
    });
    if (box.find("全部外链已发布完成") == std::string::npos) {
        std::printf("the window ended with: %s\n", box.empty() ? "(nothing)" : box.c_str());
    }
    child.terminate();
    return result;
}

// Pins this process (the sites) to the upper five eighths of its cores and returns the others as taskset's list,
// for the clients; throws with fewer than 4 cores.
std::string splitCores() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (sched_getaffinity(0, sizeof mine, &mine) != 0) {
        throw std::runtime_error("--apart: cannot read this process's cores");
    }
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &mine)) {
            cores.push_back(cpu);
        }
    }
    if (cores.size() < 4) {
        throw std::runtime_error("--apart needs at least 4 cores, this process has " + std::to_string(cores.size()));
    }
    const std::size_t clientCores = cores.size() * 3 / 8;
    cpu_set_t sites;
    CPU_ZERO(&sites);
    std::string clientList;
    for (std::size_t i = 0; i < cores.size(); ++i) {
        if (i < clientCores) {
            clientList += (clientList.empty() ? "" : ",") + std::to_string(cores[i]);
        } else {
            CPU_SET(cores[i], &sites);
        }
    }
    if (sched_setaffinity(0, sizeof sites, &sites) != 0) {
        throw std::runtime_error("--apart: cannot move the sites to their cores");
    }
    std::printf("--apart: the client on cores %s, the sites on the other %zu\n", clientList.c_str(),
                cores.size() - clientCores);
    return clientList;
}

// Below this the program's start alone is a sizeable part of the wall time.
constexpr double kJudgedIdealSeconds = 3.0;

void printRow(const char* front, int jobs, const Result& r, double ideal, double inOrder, std::size_t expected,
              double goal) {
    const double ratio = r.seconds / ideal;
    if (ideal < kJudgedIdealSeconds) {
        goal = 1e9;
    }
    // Both bounds judged: the ideal as asked, and the best a run can do without knowing which request will hang.
    const char* verdict = ratio <= goal                 ? ""
                          : r.seconds / inOrder <= goal ? "  over the ideal's goal"
                                                        : "  OVER THE GOAL";
    std::printf("%-8s %5d %9.2f %9.2f %7.2fx %9.2f %7.2fx %8.0f %9.1f %9.2f %6zu/%-6zu%s%s\n", front, jobs, r.seconds,
                ideal, ratio, inOrder, r.seconds / inOrder, r.firstRequestMs, r.peakMebibytes, r.cpuSeconds,
                r.successes, expected, verdict, r.inOrder ? "" : "  ROWS OUT OF ORDER");
    for (const auto& [reason, count] : r.failures) {
        std::printf("%-8s %5s failed %zu: %s\n", "", "", count, reason.empty() ? "(no reason)" : reason.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool small =
        std::getenv("MERVOSK_BENCH_SMALL") != nullptr && std::strcmp(std::getenv("MERVOSK_BENCH_SMALL"), "1") == 0;
    bool checkLinks = false;
    std::vector<bool> schemes{false, true};
    std::optional<std::vector<int>> chosenJobs;
    bool window = true;
    bool apart = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--check-links") {
            checkLinks = true;
        } else if (word == "--http" || word == "--https") {
            schemes = {word == "--https"};
        } else if (word == "--no-window") {
            window = false;
        } else if (word == "--apart") {
            apart = true;
        } else if (word == "--jobs" && i + 1 < argc) {
            chosenJobs.emplace();
            std::istringstream counts(argv[++i]);
            for (std::string count; std::getline(counts, count, ',');) {
                chosenJobs->push_back(std::atoi(count.c_str()));
            }
        } else {
            std::fprintf(stderr, "mervosk-bench-latency: unknown option %s\n", word.c_str());
            return 2;
        }
    }
    Size size = small ? smallSize() : Size{};
    if (checkLinks) {
        size.jobCounts = {64};
        size.windowJobCounts = {64};
    }
    if (chosenJobs) {
        size.jobCounts = *chosenJobs;
    }
    if (!window) {
        size.windowJobCounts.clear();
    }
    // Plain requests leave nothing but the waits to time; TLS adds its handshakes, the check its reading.
    const auto goalOf = [checkLinks](bool https) { return checkLinks ? 1.15 : https ? 1.10 : 1.05; };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A client that leaves while a site answers must not end the benchmark.
    signal(SIGPIPE, SIG_IGN);
    // The harness draws nowhere.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    try {
        if (apart) {
            clientPrefix = {"taskset", "-c", splitCores()};
        }
        const fs::path bin = mervosk::os::executableDir();
        const fs::path folder = fs::temp_directory_path() / ("mervosk-bench-latency-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const Delays delays = mervosk::bench::logNormalDelays(size.templates, size.median, size.longest, 0.01, 33);
        fs::create_directories(folder / "ca");
        mervosk::testsupport::TestCertificates authority(folder / "ca");
        std::string names;
        for (int host = 0; host < size.hosts; ++host) {
            names += (host == 0 ? "IP:" : ",IP:") + SlowSites::addressOf(host);
        }
        const mervosk::testsupport::CertificateFiles certificate = authority.issue("slow-sites", names);
        std::printf(
            "%zu templates over %d hosts; delays log-normal, median %lld ms, up to %lld ms, 1%% never "
            "answered (wait limit %d ms)%s\n",
            size.templates, size.hosts, static_cast<long long>(size.median.count()),
            static_cast<long long>(size.longest.count()), size.waitLimitMs,
            checkLinks ? "; pages of ~100 KB, each checked" : "");
        bool allGood = true;
        for (const bool https : schemes) {
            SlowSites sites(
                size.hosts, delays, checkLinks ? 100 * 1024 : 0,
                https ? std::optional(SlowSites::Tls{certificate.certificate, certificate.key}) : std::nullopt);
            const fs::path text = folder / "templates.txt";
            {
                std::ofstream out(text);
                for (std::size_t i = 0; i < size.templates; ++i) {
                    const int host = static_cast<int>(i % static_cast<std::size_t>(size.hosts));
                    out << (https ? "https://" : "http://") << SlowSites::addressOf(host) << ":" << sites.portOf(host)
                        << "/t/" << i << "?site=@#$@#$\n";
                }
            }
            // One job runs over the first templates only; the order of the walk leaves the sums the same.
            const auto writeDb = [&](std::size_t count, const std::string& name) {
                const fs::path part = folder / (name + ".txt");
                {
                    std::ifstream in(text);
                    std::ofstream out(part);
                    std::string line;
                    for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
                        out << line << "\n";
                    }
                }
                const fs::path db = folder / (name + ".mdb");
                mervosk::bench::importTemplates(bin, part, db, true);
                return db;
            };
            const fs::path all = writeDb(size.templates, https ? "all-https" : "all-http");
            const fs::path few = writeDb(size.oneJobTemplates, https ? "few-https" : "few-http");
            const double goal = goalOf(https);
            std::printf("\n%s (goal: within %.2fx)\n%-8s %5s %9s %9s %8s %9s %8s %8s %9s %9s %13s\n",
                        https ? "https" : "http", goal, "", "jobs", "seconds", "ideal", "ratio", "in order", "ratio",
                        "1st ms", "peak MiB", "CPU s", "succeeded");
            // The time before the first request reaches the sites is the run's start, not theirs.
            const auto firstRequestOf = [&sites](Result& r) {
                if (const auto first = sites.takeFirstRequest()) {
                    r.firstRequestMs = std::chrono::duration<double, std::milli>(*first - r.start).count();
                }
            };
            Result console;
            for (const int jobs : size.jobCounts) {
                const std::size_t count = jobs == 1 ? size.oneJobTemplates : size.templates;
                const double inOrder = inOrderSeconds(delays, count, size.waitLimitMs, jobs);
                sites.takeFirstRequest();
                Result r = runConsole(bin, jobs == 1 ? few : all, jobs, size.waitLimitMs, https, authority.caFile(),
                                      checkLinks);
                firstRequestOf(r);
                const double ideal = idealSeconds(delays, count, size.waitLimitMs, jobs);
                printRow("console", jobs, r, ideal, inOrder, answeredAmong(delays, count), goal);
                allGood = allGood && r.inOrder && r.rows == count;
                console = r;
                for (const int windowJobs : size.windowJobCounts) {
                    if (windowJobs != jobs) {
                        continue;
                    }
                    sites.takeFirstRequest();
                    Result w =
                        runWindow(bin, folder, all, jobs, size.waitLimitMs, https, authority.caFile(), checkLinks);
                    firstRequestOf(w);
                    printRow("window", jobs, w, ideal, inOrder, answeredAmong(delays, count), goal);
                    // From the first row on: the window's own start (Qt, the announcement pane) is no part of a run.
                    std::printf("%-8s %5d window/console from the first row %.2fx (goal: within 1.20x)\n", "", jobs,
                                (w.seconds - w.firstRowSeconds) / (console.seconds - console.firstRowSeconds));
                    allGood = allGood && w.inOrder && w.rows == count;
                }
            }
        }
        std::printf(
            "\npeak MiB: the console's resident peak (goal at 512 jobs: under 150); CPU s: its processor "
            "time; 1st ms: when the first request reached the sites, from the program's start;\n"
            "goal: within the scheme's ratio of the ideal, judged where the ideal is 3 s or more.\n"
            "in order: the best wall time when free workers take the templates in run order; the ideal leaves out "
            "the tail\n(a request that hangs, taken up late), which no run avoids without knowing the waits "
            "beforehand: \"over the ideal's goal\"\nsays the run is within the goal of the in-order time, "
            "\"OVER THE GOAL\" that it is not\n");
        fs::remove_all(folder);
        return allGood ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-bench-latency: %s\n", e.what());
        return 1;
    }
}
