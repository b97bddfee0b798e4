// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/DamagedFile.h"

#include <string>
#include <system_error>

#include "submission/history/UtcTime.h"

namespace mervosk::history {
namespace {

bool taken(const std::filesystem::path& name) {
    std::error_code ec;
    // Links are not followed, so a dangling link counts as taken; with ec, an error other than
    // absence also counts as taken.
    return std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::filesystem::path moveAsideDamaged(const std::filesystem::path& file, std::chrono::system_clock::time_point now) {
    const std::string base = file.string() + ".damaged-" + utcFileStamp(now);
    std::string name = base;
    // A name is free only when it and both companion names are free, so no companion can land on
    // an existing file: base, then base-2, base-3, and so on.
    for (int n = 2; taken(name) || taken(name + "-wal") || taken(name + "-shm"); ++n) {
        name = base + "-" + std::to_string(n);
    }
    // This rename throws; the companions are moved only after it succeeds.
    std::filesystem::rename(file, name);
    for (const char* companion : {"-wal", "-shm"}) {
        std::error_code ec;
        const std::filesystem::path from = file.string() + companion;
        if (taken(from)) {
            // A companion that cannot be moved is left where it is, without an error, since the
            // main file has already been renamed.
            std::filesystem::rename(from, name + companion, ec);
        }
    }
    return name;
}

}  // namespace mervosk::history
