// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/BackupBeside.h"

#include <random>
#include <string>
#include <system_error>

#include "platform/db/PathText.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// Picks an unused hidden name beside the backup, "." plus its file name plus ".tmp-" and a random
// number, trying 100 numbers before it throws ToolError.
std::filesystem::path freshNameBeside(const std::filesystem::path& backup) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = backup.parent_path() / ("." + backup.filename().string() + ".tmp-" + std::to_string(random()));
        std::error_code ec;
        // A name whose existence cannot be checked is passed over like a taken one.
        if (!std::filesystem::exists(candidate, ec) && !ec) {
            return candidate;
        }
    }
    throw ToolError("无法在 " + db::pathText(backup.parent_path()) + " 中建立临时文件");
}

}  // namespace

// Builds FILE.bak through a temporary name, so the rename either replaces any earlier backup whole
// or leaves it as it was.
std::filesystem::path keepBackup(const std::filesystem::path& file) {
    const auto absolute = std::filesystem::absolute(file);
    const std::filesystem::path backup = absolute.string() + ".bak";
    const auto temporary = freshNameBeside(backup);
    std::error_code ec;
    // A second name costs nothing and is the old file itself, byte for byte.
    std::filesystem::create_hard_link(absolute, temporary, ec);
    if (ec) {
        ec.clear();
        // Where no hard link can be made, a plain copy stands in.
        std::filesystem::copy_file(absolute, temporary, ec);
    }
    if (!ec) {
        std::filesystem::rename(temporary, backup, ec);
    }
    if (ec) {
        std::error_code ignored;
        // Nothing half-made stays behind under the temporary name.
        std::filesystem::remove(temporary, ignored);
        throw ToolError("无法把 " + db::pathText(file) + " 备份为 " + db::pathText(backup) + "：" + ec.message());
    }
    // Keeps the form the caller gave, relative when `file` was.
    return file.string() + ".bak";
}

}  // namespace mervosk::tools
