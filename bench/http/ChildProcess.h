// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mervosk::bench {

/// A started program: its standard output read line by line (or thrown away), its CPU time taken at the end.
class ChildProcess {
public:
    struct Usage {
        int exitStatus = -1;    // -1 when it did not exit normally
        double cpuSeconds = 0;  // user + system
    };

    /// Starts `argv[0]` (looked up in PATH) with standard output to a pipe, or to /dev/null; standard error
    /// is shared, or goes to /dev/null with `quietErrors`.
    ChildProcess(const std::vector<std::string>& argv, bool captureOutput, bool quietErrors = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The next line of its output, without the line end; empty at the end.
    std::string readLine();
    /// Waits for it to end.
    Usage wait();
    /// Asks it to end (SIGTERM) and waits.
    void terminate();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffered;  // read from the output, not yet returned
};

}  // namespace mervosk::bench
