// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/proxy/ProxyProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace mervosk::testsupport {
namespace {

using namespace std::chrono_literals;

const char* pathOf(ProxyProcess::Program program) {
    return program == ProxyProcess::Program::Tinyproxy ? "/usr/bin/tinyproxy" : "/usr/bin/microsocks";
}

// A successful connect shows the child is listening. The probe connection is closed at once, so
// the proxy sees a client that left.
bool accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const sockaddr_in address = loopbackAddress(port);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

sockaddr_in loopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The kernel picks a port for the bind to port 0 and the socket is then closed, so the port is
// free only at that moment; this is why the constructor tries several.
std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

std::optional<std::string> ProxyProcess::missing(Program program) {
    if (::access(pathOf(program), X_OK) == 0) {
        return std::nullopt;
    }
    return std::string(pathOf(program)) + " is missing (scripts/bootstrap.sh installs it)";
}

// If all five attempts fail, the message carries the log. The log is opened with O_APPEND, so it
// holds the output of every attempt.
ProxyProcess::ProxyProcess(Program program, std::optional<Login> login)
    : m_program(program), m_login(std::move(login)) {
    // Another process may take the port between the probe and the start: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (start(freeLoopbackPort())) {
            return;
        }
    }
    throw std::runtime_error(std::string(pathOf(program)) + " did not start: " + log());
}

ProxyProcess::~ProxyProcess() {
    stop();
}

bool ProxyProcess::start(std::uint16_t port) {
    std::vector<std::string> words{pathOf(m_program)};
    if (m_program == Program::Tinyproxy) {
        // The config is rewritten on each attempt with the port being tried. Listen and Allow keep
        // tinyproxy on loopback.
        std::string config = "Port " + std::to_string(port) +
                             "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 50\n"
                             "DisableViaHeader Yes\nLogLevel Warning\n";
        if (m_login) {
            config += "BasicAuth " + m_login->user + " " + m_login->password + "\n";
        }
        writeFileBytes(m_folder / "tinyproxy.conf", config);
        // -d keeps tinyproxy in the foreground, so m_pid is the proxy itself and both kill and
        // waitpid reach it.
        words.insert(words.end(), {"-d", "-c", (m_folder / "tinyproxy.conf").string()});
    } else {
        // For microsocks, -i sets the listen address, -p the port, and -u with -P the user and
        // password.
        words.insert(words.end(), {"-i", "127.0.0.1", "-p", std::to_string(port)});
        if (m_login) {
            words.insert(words.end(), {"-u", m_login->user, "-P", m_login->password});
        }
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The log path is built before fork, so the child only opens, duplicates and execs.
    const std::string logFile = (m_folder / "proxy.log").string();
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    m_pid = child;
    m_port = port;
    // This polls every 20 ms for up to 5 s. A child that has already exited, for example because
    // the port was taken, returns false at once so the next port can be tried. A child that never
    // accepts is stopped.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // waitpid has reaped this child, so m_pid is cleared and stop() cannot signal a pid
            // that has been reused.
            m_pid = -1;
            return false;
        }
        if (accepts(port)) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    stop();
    return false;
}

// The child gets SIGTERM first, then up to 100 checks 20 ms apart, about 2 s in all, and only then
// SIGKILL with a blocking wait, so no zombie is left.
void ProxyProcess::stop() noexcept {
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    // A child already reaped in the loop makes this call return -1, not 0, so SIGKILL goes only to
    // one still running.
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

std::string ProxyProcess::url() const {
    const std::string scheme = m_program == Program::Tinyproxy ? "http://" : "socks5://";
    // User and password are inserted as given, with no percent-encoding.
    const std::string login = m_login ? m_login->user + ":" + m_login->password + "@" : "";
    return scheme + login + "127.0.0.1:" + std::to_string(m_port);
}

std::string ProxyProcess::urlWithoutLogin() const {
    return (m_program == Program::Tinyproxy ? "http://" : "socks5://") + std::string("127.0.0.1:") +
           std::to_string(m_port);
}

std::string ProxyProcess::log() const {
    return readFileBytes(m_folder / "proxy.log");
}

}  // namespace mervosk::testsupport
