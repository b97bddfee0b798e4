// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/process/ForeignLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace mervosk::testsupport {
namespace {

// The script reads the database path, the hold in seconds and the mode from argv[1] to argv[3]. It
// prints "locked" only once its transaction holds the lock, and that line is what the constructor
// waits for. With isolation_level=None, the begin statements run as written.
constexpr const char* kScript = R"py(
import sqlite3, sys, time
con = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)
if sys.argv[3] == "exclusive":
    con.execute("pragma locking_mode = exclusive")
    con.execute("begin exclusive")
    con.execute("select count(*) from sqlite_master").fetchall()
else:
    con.execute("begin immediate")
print("locked", flush=True)
time.sleep(float(sys.argv[2]))
con.execute("rollback")
con.close()
)py";

}  // namespace

ForeignLock::ForeignLock(const std::filesystem::path& file, std::chrono::milliseconds hold, Kind kind) {
    int ready[2];
    if (pipe(ready) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The hold is turned into seconds for time.sleep: with to_string's fixed format, 1500 ms
    // becomes "1.500000".
    const std::string seconds = std::to_string(static_cast<double>(hold.count()) / 1000.0);
    const std::string path = file.string();
    const char* mode = kind == Kind::Exclusive ? "exclusive" : "write";
    m_child = fork();
    if (m_child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_child == 0) {
        // Both output streams go into the pipe, so a Python error message ends up in `said` and in
        // the exception text.
        dup2(ready[1], 1);
        dup2(ready[1], 2);
        close(ready[0]);
        close(ready[1]);
        execlp("python3", "python3", "-c", kScript, path.c_str(), seconds.c_str(), mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing the parent's write end lets read return 0 once the child exits, so a script that
    // dies before printing ends the loop instead of blocking it.
    close(ready[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got = 0; said.find('\n') == std::string::npos && (got = read(ready[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    // If exec fails, the child exits with 127 and writes nothing, so `said` is empty here and the
    // child is reaped before the throw.
    if (said != "locked\n") {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
        m_child = -1;
        throw std::runtime_error("python3 could not lock " + path + ": " + said);
    }
}

ForeignLock::~ForeignLock() {
    release();
}

void ForeignLock::release() {
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
}

// This blocks for the rest of the hold, because the script exits by itself after its sleep and
// rollback.
void ForeignLock::waitUntilReleased() {
    if (m_child > 0) {
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
}

}  // namespace mervosk::testsupport
