// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

// The environment of this process, passed unchanged to every program started here.
extern char** environ;

namespace mervosk::bench {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool captureOutput, bool quietErrors) {
    // The pointers point into the strings of `argv`, which stay alive through posix_spawnp; the
    // argument list that exec-style calls take must end with a null pointer, added after the loop.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (captureOutput) {
        if (pipe(pipeEnds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        // In the child, the pipe's write end becomes standard output. Both original pipe
        // descriptors are then closed there, so the child holds only its standard output copy.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (quietErrors) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // posix_spawnp looks `args[0]` up in PATH and returns an error number instead of setting
    // errno. A program that cannot be run may show up here, or later as exit status 127 from wait,
    // which runCurl reads as not installed.
    const int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so a read in readLine returns 0 once the
    // child's output is closed; while the parent held it, that read would block.
    if (captureOutput) {
        close(pipeEnds[1]);
        m_output = pipeEnds[0];
    }
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

// A child still running when its owner is destroyed gets SIGTERM and is reaped.
ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        terminate();
    }
    if (m_output >= 0) {
        close(m_output);
    }
}

std::string ChildProcess::readLine() {
    // Reads whatever has arrived, as a live reader of the output would, not one byte per call.
    for (;;) {
        const std::size_t end = m_buffered.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return line;
        }
        char block[64 * 1024];
        // Without a pipe, read is skipped and n is 0, so the call returns what is buffered, which
        // is empty.
        const ssize_t n = m_output >= 0 ? read(m_output, block, sizeof block) : 0;
        // On end of file or error, the last unterminated piece, possibly empty, is returned and
        // the buffer emptied, so every later call returns an empty string.
        if (n <= 0) {
            std::string rest;
            rest.swap(m_buffered);
            return rest;
        }
        m_buffered.append(block, static_cast<std::size_t>(n));
    }
}

ChildProcess::Usage ChildProcess::wait() {
    Usage usage;
    int status = 0;
    rusage resources{};
    // wait4 blocks until the child ends and fills its resource usage; e.g. user 1 s 400000 us and
    // system 0 s 700000 us give 1 + 1100000 / 1e6 = 2.1 s.
    if (m_pid > 0 && wait4(m_pid, &status, 0, &resources) == m_pid) {
        usage.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usage.cpuSeconds = static_cast<double>(resources.ru_utime.tv_sec + resources.ru_stime.tv_sec) +
                           static_cast<double>(resources.ru_utime.tv_usec + resources.ru_stime.tv_usec) / 1e6;
    }
    // Cleared even when wait4 fails, so a second wait or terminate does nothing.
    m_pid = -1;
    return usage;
}

void ChildProcess::terminate() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        wait();
    }
}

}  // namespace mervosk::bench
