// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/os/ReplacingFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace mervosk::os {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target, std::string_view bytes) : m_target(std::move(target)) {
    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : ".";
    std::string name = (folder / ("." + m_target.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("cannot create a file in " + folder.string());
    }
    m_temporary = name;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            std::remove(m_temporary.c_str());
            throw std::system_error(error, std::generic_category(), "cannot write " + m_temporary.string());
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        std::remove(m_temporary.c_str());
        throw std::system_error(error, std::generic_category(), "cannot write " + m_temporary.string());
    }
}

ReplacingFile::~ReplacingFile() {
    if (!m_committed) {
        std::remove(m_temporary.c_str());
    }
}

void ReplacingFile::commit() {
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail("cannot replace " + m_target.string());
    }
    m_committed = true;
}

}  // namespace mervosk::os
