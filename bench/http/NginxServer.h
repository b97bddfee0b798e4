// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/http/ChildProcess.h"

namespace mervosk::bench {

/// Debian's nginx, started by the benchmark itself with a configuration of its own in a temporary folder,
/// on 127.0.0.1 and a free port: "/..." answers 13 bytes on a kept connection, "/close/..." the same and
/// closes the connection. Stopped and its folder removed on destruction.
class NginxServer {
public:
    /// Nothing when nginx is not installed or does not start; `why` then says which.
    static std::unique_ptr<NginxServer> start(std::string& why);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    unsigned port() const { return m_port; }

private:
    NginxServer(std::filesystem::path folder, unsigned port, std::unique_ptr<ChildProcess> process);

    std::filesystem::path m_folder;
    unsigned m_port;
    std::unique_ptr<ChildProcess> m_process;
};

/// Where a program would be started from: PATH, then the system folders a user's PATH may lack.
std::optional<std::filesystem::path> findProgram(const std::string& name);

}  // namespace mervosk::bench
