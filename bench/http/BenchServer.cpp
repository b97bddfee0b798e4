// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// The benchmarks' loopback server as a process of its own, so that its work is not counted as the
// client's: prints the port on a line of its own, then serves until killed (see LoopbackServer).
#include <unistd.h>

#include <cstdio>

#include "bench/http/LoopbackServer.h"

int main() {
    const mervosk::bench::LoopbackServer server;
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
