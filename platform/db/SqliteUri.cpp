// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteUri.h"

#include "platform/db/PathText.h"
#include "platform/text/PercentEncoding.h"

namespace mervosk::db {
namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string sqliteReadOnlyUri(const std::filesystem::path& file) {
    const std::string path = pathText(std::filesystem::absolute(file).generic_u8string());
    const char* const start = path.starts_with('/') ? "file://" : "file:///";  // a Windows path starts with its drive
    return start + text::percentEncode(path, keptAsIs) + "?mode=ro";
}

}  // namespace mervosk::db
