// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/JetWriter.h"

#include <stdexcept>

namespace mervosk::testsupport {

void writeJet4File(const std::filesystem::path&, const std::vector<JetTable>&) {
    throw std::runtime_error("Jet 4 writer not written yet");
}

}  // namespace mervosk::testsupport
