// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/TemporaryBeside.h"

#include <random>
#include <string>
#include <system_error>

#include "platform/db/PathText.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// The name starts with a dot and ends in a random 64-bit number, and up to 100 names are tried. A
// name whose existence cannot be checked is skipped. The path is only chosen, not created; `write`
// creates it.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    const auto folder = std::filesystem::absolute(target).parent_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(random()));
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !ec) {
            return candidate;
        }
    }
    throw ToolError("无法在 " + db::pathText(folder) + " 中建立临时文件");
}

// Removal errors are ignored. The -journal, -wal and -shm names cover files SQLite may have left
// beside the copy.
void removeQuietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + "-journal", ec);
    std::filesystem::remove(file.string() + "-wal", ec);
    std::filesystem::remove(file.string() + "-shm", ec);
}

}  // namespace

void replaceThroughTemporary(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write) {
    const auto temporary = temporaryBeside(target);
    try {
        write(temporary);
        std::error_code ec;
        // The temporary file sits in the same folder as the target, so the rename replaces the
        // target in one step.
        std::filesystem::rename(temporary, target, ec);
        if (ec) {
            throw ToolError("无法把数据库写到 " + db::pathText(target) + "：" + ec.message());
        }
    } catch (...) {
        // This runs on any exception, including a failed rename. It removes the temporary file and
        // its journals, then rethrows the exception unchanged.
        removeQuietly(temporary);
        throw;
    }
}

}  // namespace mervosk::tools
