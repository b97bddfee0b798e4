// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/os/DetachedStart.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <system_error>
#include <vector>

extern char** environ;

namespace mervosk::os {

void makeExecutable(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        throw std::system_error(errno, std::generic_category(), "stat " + file.string());
    }
    // Read bits shifted onto the execute bits: r-- becomes r-x, --- stays ---.
    const mode_t mode = info.st_mode & 07777;
    if (chmod(file.c_str(), mode | ((mode & 0444) >> 2)) != 0) {
        throw std::system_error(errno, std::generic_category(), "chmod " + file.string());
    }
}

void startDetached(const std::filesystem::path& program, const std::string& argv0) {
    posix_spawnattr_t attributes;
    if (const int rc = posix_spawnattr_init(&attributes); rc != 0) {
        throw std::system_error(rc, std::generic_category(), "posix_spawnattr_init");
    }
    // The child must not inherit this thread's blocked signals or ignored ones, nor end with our session.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, flags);

    std::string word = argv0;
    std::vector<char*> argv{word.data(), nullptr};
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the path is used as given, never looked up on PATH.
    const int rc = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        throw std::system_error(rc, std::generic_category(), "cannot start " + program.string());
    }
}

}  // namespace mervosk::os
