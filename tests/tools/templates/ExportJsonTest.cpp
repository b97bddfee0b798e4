// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/db/fixture/FixtureDb.h"
#include "tests/tools/templates/TemplatesToolFixture.h"

namespace mervosk::tools {
namespace {

// Templates are exported in descending id order: 4 (empty), 2 and 1. Row 3 holds a null template,
// so it is left out and named in a warning that mentions Null. Quotes are escaped in JSON, and
// --placeholder writes its marker in place of @#$@#$. Without --json, each template is one line,
// and the empty one is an empty line.
TEST_F(TemplatesToolTest, JsonExportIsAnArrayInRunOrderWithTheMarkerAsked) {
    testsupport::writeFixtureDb(
        testsupport::FixtureFormat::Access, m_folder / "db1.mdb",
        {testsupport::templateTable({{1, "one/@#$@#$"}, {3, testsupport::JetValue{}}, {2, "二 \"@#$@#$\""}, {4, ""}})});
    const auto plain = run({"export", "--json", "db1.mdb"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "[\n  \"\",\n  \"二 \\\"@#$@#$\\\"\",\n  \"one/@#$@#$\"\n]\n");
    EXPECT_NE(plain.err.find("Null"), std::string::npos) << plain.err;
    const auto marked = run({"export", "--json", "--placeholder", "[DOMAIN]", "db1.mdb"});
    EXPECT_EQ(marked.out, "[\n  \"\",\n  \"二 \\\"[DOMAIN]\\\"\",\n  \"one/[DOMAIN]\"\n]\n");
    const auto lines = run({"export", "--placeholder", "{domain}", "db1.mdb"});
    EXPECT_EQ(lines.out, "\n二 \"{domain}\"\none/{domain}\n");
}

// Row 2 holds bytes that are not UTF-8, so it is skipped and the rest are still written. The exit
// code is 1, and the message names UTF-8 and the row's id.
TEST_F(TemplatesToolTest, JsonExportSkipsATemplateThatIsNotUtf8AndFails) {
    makeStore("db1.mdb",
              "create table seo_url (id integer primary key, p_url text);"
              "insert into seo_url values (1, 'a'), (2, cast(x'41b3c9' as text)), (3, 'c');");
    const auto result = run({"export", "--json", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "[\n  \"c\",\n  \"a\"\n]\n");
    EXPECT_NE(result.err.find("UTF-8"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("id 2"), std::string::npos) << result.err;
}

// A template that already holds the requested marker gets both spots written as [DOMAIN]. The
// export still succeeds but warns, naming the marker.
TEST_F(TemplatesToolTest, ExportWarnsWhenATemplateAlreadyHoldsTheMarker) {
    makeStore("db1.mdb",
              "create table seo_url (id integer primary key, p_url text);"
              "insert into seo_url values (1, 'a/[DOMAIN]/@#$@#$');");
    const auto result = run({"export", "--json", "--placeholder", "[DOMAIN]", "db1.mdb"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "[\n  \"a/[DOMAIN]/[DOMAIN]\"\n]\n");
    EXPECT_NE(result.err.find("[DOMAIN]"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace mervosk::tools
