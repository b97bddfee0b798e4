// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/DatabaseFormat.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/db/DbError.h"

namespace mervosk::db {
namespace {

// The explicit length of 16 keeps each magic's trailing NUL, which the one-argument string_view
// constructor would stop before.
constexpr std::string_view sqliteMagic{"SQLite format 3\0", 16};
constexpr std::string_view jetMagic{"Standard Jet DB\0", 16};
constexpr std::string_view aceMagic{"Standard ACE DB\0", 16};
// Access files need a zero first byte, the magic at offset 4 and the version byte at 0x14.
constexpr std::size_t jetMagicOffset = 4;
constexpr std::size_t jetVersionOffset = 0x14;
// Jet 3, Jet 4 and the ACE versions of Access 2007 to 2019: the ones the reader knows.
constexpr unsigned char newestJetVersion = 0x06;

// EACCES and EPERM get a fixed message and other errors get strerror's text. A zero errno, left
// when the stream set none, gets a generic message.
std::string openFailureReason(int error) {
    if (error == EACCES || error == EPERM) {
        return "没有读取权限";
    }
    return error != 0 ? std::strerror(error) : "无法打开";
}

}  // namespace

DatabaseFormat detectDatabaseFormat(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // This is tested before ec so that a missing path reports FileMissing whatever ec holds.
    if (status.type() == std::filesystem::file_type::not_found) {
        throw DbError::fileMissing(file);
    }
    if (ec) {
        throw DbError::cannotRead(file, ec.message());
    }
    if (std::filesystem::is_directory(status)) {
        throw DbError::cannotRead(file, "这是一个文件夹，不是文件");
    }

    // errno is cleared so that a value left by earlier calls is not reported as the reason the
    // open failed.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw DbError::cannotRead(file, openFailureReason(errno));
    }
    std::array<char, 32> head{};
    in.read(head.data(), head.size());
    // A short file yields fewer bytes. An empty file or a 20-byte one fails both checks and ends
    // as NotADatabase.
    const auto got = static_cast<std::size_t>(in.gcount());
    const std::string_view bytes(head.data(), got);

    if (bytes.starts_with(sqliteMagic)) {
        return DatabaseFormat::Sqlite;
    }
    // got above 0x14 guarantees the version byte was read. A substr cut short by a small got
    // simply fails to compare equal.
    if (got > jetVersionOffset && bytes[0] == '\0') {
        const std::string_view magic = bytes.substr(jetMagicOffset, jetMagic.size());
        if (magic == jetMagic || magic == aceMagic) {
            const auto version = static_cast<unsigned char>(bytes[jetVersionOffset]);
            // For example, a version byte of 0x07 throws CannotRead naming 7 instead of
            // NotADatabase.
            if (version > newestJetVersion) {
                throw DbError::cannotRead(file, "不支持的 Access 文件版本（" + std::to_string(version) + "）");
            }
            return DatabaseFormat::Access;
        }
    }
    throw DbError::notADatabase(file);
}

}  // namespace mervosk::db
