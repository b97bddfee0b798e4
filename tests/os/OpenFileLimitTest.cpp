// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/os/OpenFileLimit.h"

namespace mervosk::os {
namespace {

TEST(OpenFilesForJobs, TwiceTheJobsWithRoomForTheProgramsOwn) {
    EXPECT_EQ(openFilesForJobs(1), 258u);
    EXPECT_EQ(openFilesForJobs(64), 384u);
    EXPECT_EQ(openFilesForJobs(512), 1280u);
    EXPECT_EQ(openFilesForJobs(0), 258u);
}

// In a child process, so that the test's own limit stays: each step's soft limit, or why the child failed.
std::string limitsInAChild() {
    int ends[2];
    if (::pipe(ends) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said;
        rlimit low{100, 300};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) {
            said = "cannot lower the limit";
        } else {
            said += std::to_string(raiseOpenFileLimit(200)) + " ";   // raised
            said += std::to_string(raiseOpenFileLimit(1000)) + " ";  // as far as the hard limit
            said += std::to_string(raiseOpenFileLimit(50)) + " ";    // never lowered
            rlimit now{};
            ::getrlimit(RLIMIT_NOFILE, &now);
            said += std::to_string(now.rlim_cur) + "/" + std::to_string(now.rlim_max);
        }
        [[maybe_unused]] const ssize_t written = ::write(ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

TEST(RaiseOpenFileLimit, RaisesTheSoftLimitWithinTheHardOneAndNeverLowersIt) {
    EXPECT_EQ(limitsInAChild(), "200 300 300 300/300");
}

}  // namespace
}  // namespace mervosk::os
