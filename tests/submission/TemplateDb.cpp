// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/submission/TemplateDb.h"

#include "tests/db/fixture/FixtureDb.h"

namespace mervosk::submission {

// Each id is the row count minus its index, so the first template gets the highest id. For
// example, three templates get ids 3, 2 and 1, and a store walking largest id first reads them
// back in list order.
void writeTemplateDb(const std::filesystem::path& file, const std::vector<std::optional<std::string>>& templates) {
    std::vector<std::pair<testsupport::JetValue, testsupport::JetValue>> rows;
    const auto count = static_cast<std::int32_t>(templates.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const auto& text = templates[static_cast<std::size_t>(i)];
        // An empty optional becomes a default JetValue, which is a Null cell.
        rows.emplace_back(count - i, text ? testsupport::JetValue(*text) : testsupport::JetValue());
    }
    testsupport::writeFixtureDb(testsupport::FixtureFormat::Sqlite, file, {testsupport::templateTable(rows)});
}

}  // namespace mervosk::submission
