// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace mervosk::bench {
namespace {

namespace fs = std::filesystem;

sockaddr_in loopback(unsigned port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that was free a moment ago; nginx may still lose it to someone else, which start() reports.
unsigned freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    // Stays 0 when bind or getsockname fails.
    unsigned port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool accepts(unsigned port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// nginx runs as a single foreground process with its pid file, log and temp folders all under
// `folder`. keepalive_requests is set high so one connection can carry a whole run, and requests
// under /close/ get keepalive_timeout 0, so nginx closes after answering.
void writeConfig(const fs::path& folder, unsigned port) {
    const std::string f = folder.string();
    std::ofstream out(folder / "nginx.conf");
    out << "worker_processes 1;\ndaemon off;\nmaster_process off;\npid " << f << "/nginx.pid;\n"
        << "error_log " << f << "/error.log warn;\nevents { worker_connections 64; }\nhttp {\n"
        << "  access_log off;\n  keepalive_requests 100000000;\n"
        << "  client_body_temp_path " << f << "/tmp;\n  proxy_temp_path " << f << "/tmp;\n"
        << "  fastcgi_temp_path " << f << "/tmp;\n  uwsgi_temp_path " << f << "/tmp;\n"
        << "  scgi_temp_path " << f << "/tmp;\n"
        << "  server {\n    listen 127.0.0.1:" << port << ";\n"
        << "    location / { default_type text/html; return 200 \"Hello, world!\"; }\n"
        << "    location /close/ { keepalive_timeout 0; default_type text/html; return 200 \"Hello, world!\"; }\n"
        << "  }\n}\n";
}

}  // namespace

std::optional<fs::path> findProgram(const std::string& name) {
    // System folders are appended after PATH, so PATH's entries come first; an empty entry is
    // skipped rather than taken as the current folder. A candidate is taken only if this process
    // may execute it (access with X_OK).
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::unique_ptr<NginxServer> NginxServer::start(std::string& why) {
    const std::optional<fs::path> nginx = findProgram("nginx");
    if (!nginx) {
        why = "nginx not found (Debian package nginx)";
        return nullptr;
    }
    // The folder name carries the process id; tmp is created because the configuration points
    // every temp path there.
    const fs::path folder = fs::temp_directory_path() / ("mervosk-bench-nginx-" + std::to_string(getpid()));
    fs::create_directories(folder / "tmp");
    // Up to three tries, each with a new port, in case another program takes the port between
    // freePort and nginx's listen.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const unsigned port = freePort();
        writeConfig(folder, port);
        auto process = std::make_unique<ChildProcess>(
            std::vector<std::string>{nginx->string(), "-p", folder.string(), "-c", (folder / "nginx.conf").string(),
                                     "-e", (folder / "error.log").string()},
            false);
        // Polls for up to 100 × 20 ms = 2 s per try. When a try fails, its ChildProcess is
        // destroyed at the end of the loop body, which sends SIGTERM and reaps it.
        for (int wait = 0; wait < 100; ++wait) {
            if (accepts(port)) {
                return std::unique_ptr<NginxServer>(new NginxServer(folder, port, std::move(process)));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Every try failed, so the folder is removed and `why` is set.
    fs::remove_all(folder);
    why = "nginx did not start (see its error.log)";
    return nullptr;
}

NginxServer::NginxServer(fs::path folder, unsigned port, std::unique_ptr<ChildProcess> process)
    : m_folder(std::move(folder)), m_port(port), m_process(std::move(process)) {}

// nginx is stopped and reaped before its folder is removed; errors from the removal are ignored.
NginxServer::~NginxServer() {
    m_process->terminate();
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

}  // namespace mervosk::bench
