// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/CurlRun.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/http/ChildProcess.h"

namespace mervosk::bench {

std::optional<CurlRun> runCurl(const std::vector<std::string>& urls) {
    // The process id in the name keeps concurrent benchmark runs from sharing one file.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("mervosk-bench-curl-" + std::to_string(getpid()) + ".cfg");
    {
        // The inner scope closes the stream, flushing the list before curl reads it; each URL is
        // followed by its own output line, so every body goes to /dev/null.
        std::ofstream out(config);
        for (const auto& url : urls) {
            out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
        }
    }
    std::optional<CurlRun> result;
    try {
        const auto start = std::chrono::steady_clock::now();
        ChildProcess curl({"curl", "--silent", "--show-error", "--fail", "--config", config.string()}, false);
        const ChildProcess::Usage usage = curl.wait();
        if (usage.exitStatus != 127) {  // 127: not installed
            result = CurlRun{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                             usage.cpuSeconds, usage.exitStatus == 0};
        }
    } catch (const std::exception&) {
        // An exception, such as curl failing to start, gives the same result as curl not being
        // installed.
        result.reset();
    }
    // The file is removed whether or not curl ran.
    std::filesystem::remove(config);
    return result;
}

}  // namespace mervosk::bench
