// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/process/ToolRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <stdexcept>

#include "tests/support/files/TempFolder.h"

namespace mervosk::testsupport {

namespace {

// A test binary started as a shell's background job inherits SIGINT ignored, and exec would hand that on to
// every tool it runs: the tests that stop a tool with Ctrl-C would then see it run on. A test that wants a
// signal ignored sets that itself.
[[maybe_unused]] const bool kSignalsReset = [] {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            std::signal(signal, SIG_DFL);
        }
    }
    return true;
}();

}  // namespace

std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

ToolResult runTool(const std::filesystem::path& exe, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder, const std::function<void(pid_t)>& whileRunning,
                   const ToolEnvironment& environment) {
    const auto outFile = folder / ".tool-stdout";
    const auto errFile = folder / ".tool-stderr";
    std::vector<std::string> words{exe.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Made before the fork: the child of a process with threads may only make async-signal-safe calls.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const bool replaced = std::any_of(environment.begin(), environment.end(),
                                          [&](const auto& set) { return variable.starts_with(set.first + "="); });
        if (!replaced) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        variables.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (whileRunning) {
        whileRunning(child);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = readFileBytes(outFile);
    result.err = readFileBytes(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
}

}  // namespace mervosk::testsupport
