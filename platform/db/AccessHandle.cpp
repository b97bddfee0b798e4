// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/AccessHandle.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/db/DbError.h"

namespace mervosk::db {

namespace {

// libmdb reports a cut-off file on stderr page by page; a whole number of pages, with the catalogue's
// page among them, is checked here first.
void requireWholePages(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 0x15> head{};
    in.read(head.data(), head.size());
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        throw DbError::cannotRead(file, "无法读取文件头");
    }
    const std::uintmax_t pageSize = head[0x14] == MDB_VER_JET3 ? 2048 : 4096;
    constexpr std::uintmax_t catalogPage = 2;
    if (size % pageSize != 0 || size < (catalogPage + 1) * pageSize) {
        throw DbError::cannotRead(file, "文件不完整，可能已损坏");
    }
}

}  // namespace

AccessHandle::AccessHandle(const std::filesystem::path& file) : m_file(file) {
    requireWholePages(file);
    // MDB_NOFLAGS opens the file with fopen(..., "r"): libmdb cannot write through this handle.
    m_mdb = mdb_open(file.string().c_str(), MDB_NOFLAGS);
    if (m_mdb == nullptr) {
        throw DbError::cannotRead(file, "文件已损坏，或不是能读取的 Access 格式");
    }
    constexpr unsigned long catalogPage = 2;
    if (!hasUsageMap(catalogPage) || mdb_read_catalog(m_mdb, MDB_TABLE) == nullptr) {
        mdb_close(m_mdb);
        m_mdb = nullptr;
        throw DbError::cannotRead(file, "无法读取表目录，文件可能已损坏");
    }
}

AccessHandle::~AccessHandle() {
    mdb_close(m_mdb);
}

// libmdb takes an empty usage map for a missing one and then reads through a null pointer.
bool AccessHandle::hasUsageMap(unsigned long tablePage) const {
    if (mdb_read_pg(m_mdb, tablePage) != static_cast<ssize_t>(m_mdb->fmt->pg_size) || m_mdb->pg_buf[0] != 0x02) {
        return true;  // not a table definition: libmdb refuses it itself
    }
    const auto pageRow = static_cast<int>(mdb_get_int32(m_mdb->pg_buf, m_mdb->fmt->tab_usage_map_offset));
    void* page = nullptr;
    int offset = 0;
    std::size_t size = 0;
    return mdb_find_pg_row(m_mdb, pageRow, &page, &offset, &size) != 0 || size > 0;
}

bool AccessHandle::isJet3() const {
    return m_mdb->f->jet_version == MDB_VER_JET3;
}

// libmdb takes it from the header when it opens the file, where Jet 3 and Jet 4 keep it at the same place.
std::uint16_t AccessHandle::codePage() const {
    return m_mdb->f->code_page;
}

MdbCatalogEntry* AccessHandle::findTable(std::string_view name) const {
    const std::string wanted(name);
    for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && g_ascii_strcasecmp(entry->object_name, wanted.c_str()) == 0) {
            return entry;
        }
    }
    return nullptr;
}

}  // namespace mervosk::db
