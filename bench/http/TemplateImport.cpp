// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "bench/http/TemplateImport.h"

#include <stdexcept>

#include "bench/http/ChildProcess.h"

namespace mervosk::bench {

// Runs bin/mervosk-templates import --force text db and waits for it; any exit status but zero
// becomes std::runtime_error, so callers may use `db` only once this returns.
void importTemplates(const std::filesystem::path& bin, const std::filesystem::path& text,
                     const std::filesystem::path& db, bool quiet) {
    ChildProcess import({(bin / "mervosk-templates").string(), "import", "--force", text.string(), db.string()}, false,
                        quiet);
    if (import.wait().exitStatus != 0) {
        throw std::runtime_error("mervosk-templates import failed");
    }
}

}  // namespace mervosk::bench
