// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/files/TempFolder.h"

namespace mervosk::testsupport {

/// A real proxy program started for a test on a free loopback port (127.0.0.1), stopped with the object:
/// tinyproxy (HTTP, CONNECT) or microsocks (SOCKS5), with a user and password or without.
class ProxyProcess {
public:
    enum class Program { Tinyproxy, Microsocks };
    struct Login {
        std::string user;
        std::string password;
    };

    /// Why the program cannot be started on this machine ("/usr/bin/tinyproxy is missing…"), or nothing.
    static std::optional<std::string> missing(Program program);

    /// Starts it and waits until it takes connections; throws std::runtime_error when it does not.
    explicit ProxyProcess(Program program, std::optional<Login> login = std::nullopt);
    ~ProxyProcess();
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    std::uint16_t port() const { return m_port; }
    /// "http://[user:password@]127.0.0.1:<port>" or "socks5://…", with the login it was started with.
    std::string url() const;
    /// The same without the login.
    std::string urlWithoutLogin() const;
    /// What the program wrote, for a failed test to show.
    std::string log() const;

private:
    bool start(std::uint16_t port);
    void stop() noexcept;

    Program m_program;
    std::optional<Login> m_login;
    TempFolder m_folder;
    std::uint16_t m_port = 0;
    pid_t m_pid = -1;
};

/// 127.0.0.1 and `port`, for a socket call.
sockaddr_in loopbackAddress(std::uint16_t port);

/// A loopback port that nothing listens on at the moment (it may be taken later by someone else).
std::uint16_t freeLoopbackPort();

}  // namespace mervosk::testsupport
