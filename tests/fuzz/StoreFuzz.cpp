// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// A damaged db1.mdb (Access or SQLite) through the template store: every failure must be a StoreError.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "submission/TemplateStore.h"

namespace {

using mervosk::submission::StoreError;
using mervosk::submission::TemplateStore;

const std::filesystem::path& scratchFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mervosk-fuzz-store-" + std::to_string(getpid()) + ".mdb");
    return file;
}

void readAll(TemplateStore& store) {
    store.openTemplateList();
    for (std::int64_t row = 0; !store.atEnd(); ++row) {
        if (row >= store.count()) {
            std::abort();  // more rows than counted
        }
        try {
            store.currentTemplate();
        } catch (const StoreError&) {
            // a Null p_url or no such column: the row is skipped
        }
        store.next();
    }
    store.closeTemplateList();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& file = scratchFile();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) {
        std::abort();
    }
    TemplateStore store(file);
    try {
        store.open();
        readAll(store);
    } catch (const StoreError&) {
    }
    return 0;
}
