// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/jet/JetWriter.h"
#include "tests/support/jet/TableLayout.h"

namespace mervosk::testsupport::jet {

/// MSysObjects, whose definition libmdb expects on page 2: Id, Name, Type, Flags and LvProp are the
/// columns it reads to find the tables.
TableLayout catalogLayout(const JetFormat& format);

/// The catalog row of a table whose definition starts on `definitionPage`.
std::vector<JetValue> catalogRow(std::uint32_t definitionPage, const std::string& name, bool system);

}  // namespace mervosk::testsupport::jet
