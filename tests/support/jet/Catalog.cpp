// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/Catalog.h"

namespace mervosk::testsupport::jet {
namespace {

// The Type value of every row catalogRow makes. Only tables get catalog entries here.
constexpr std::int32_t kTableObject = 1;
constexpr std::uint32_t kSystemObjectFlag = 0x80000000;

}  // namespace

TableLayout catalogLayout(const JetFormat& format) {
    return makeTableLayout("MSysObjects", true,
                           {{"Id", StoredType::Long},
                            {"Name", StoredType::Text},
                            {"Type", StoredType::Integer},
                            {"Flags", StoredType::Long},
                            {"LvProp", StoredType::Ole}},
                           format);
}

// The values follow catalogLayout's column order: Id holds the definition page, Type the table
// kind, Flags the system bit, and LvProp is null.
std::vector<JetValue> catalogRow(std::uint32_t definitionPage, const std::string& name, bool system) {
    const std::uint32_t flags = system ? kSystemObjectFlag : 0;
    // Long values are signed, so the unsigned page and flags are cast to int32 with their bits
    // kept. The system flag is therefore stored as a negative Long.
    return {static_cast<std::int32_t>(definitionPage), name, kTableObject, static_cast<std::int32_t>(flags),
            std::monostate{}};
}

}  // namespace mervosk::testsupport::jet
