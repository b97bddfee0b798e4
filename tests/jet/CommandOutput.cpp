// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/jet/CommandOutput.h"

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <stdexcept>

namespace mervosk::testsupport {

CommandOutput runCommand(const std::string& command) {
    // The tools turn their table argument from the locale's charset into UTF-8.
    const std::string line = "LC_ALL=C.UTF-8 " + command;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + line);
    }
    CommandOutput result;
    std::array<char, 65536> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace mervosk::testsupport
