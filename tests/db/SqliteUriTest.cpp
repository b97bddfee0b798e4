// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/SqliteUri.h"

#include <gtest/gtest.h>

#include <string>

namespace mervosk::db {
namespace {

// path is the file path given; uri is the file: URI sqliteReadOnlyUri must return for it.
struct UriCase {
    const char* name;
    const char* path;
    const char* uri;
};

class SqliteUriTest : public testing::TestWithParam<UriCase> {};

TEST_P(SqliteUriTest, EncodesThePathAndAsksForReadOnly) {
    EXPECT_EQ(sqliteReadOnlyUri(GetParam().path), GetParam().uri);
}

// Space, ?, #, % itself, &, = and ; are percent-encoded, non-ASCII characters are encoded byte by
// byte as UTF-8, and / stays as it is. So a folder named "a&mode=rw" cannot add a parameter, and
// mode=ro stays the only query parameter.
INSTANTIATE_TEST_SUITE_P(
    Paths, SqliteUriTest,
    testing::Values(UriCase{"Plain", "/opt/app/db1.mdb", "file:///opt/app/db1.mdb?mode=ro"},
                    UriCase{"Space", "/my app/db1.mdb", "file:///my%20app/db1.mdb?mode=ro"},
                    UriCase{"QueryAndFragmentSigns", "/a?b#c/db1.mdb", "file:///a%3Fb%23c/db1.mdb?mode=ro"},
                    UriCase{"Percent", "/100%/db1.mdb", "file:///100%25/db1.mdb?mode=ro"},
                    UriCase{"Chinese", "/外链/db1.mdb", "file:///%E5%A4%96%E9%93%BE/db1.mdb?mode=ro"},
                    UriCase{"ParameterSigns", "/a&mode=rw;b=c/db1.mdb",
                            "file:///a%26mode%3Drw%3Bb%3Dc/db1.mdb?mode=ro"}),
    [](const testing::TestParamInfo<UriCase>& p) { return std::string(p.param.name); });

TEST(SqliteUri, RelativePathBecomesAbsolute) {
    const std::string uri = sqliteReadOnlyUri("db1.mdb");
    EXPECT_TRUE(uri.starts_with("file:///")) << uri;
    EXPECT_TRUE(uri.ends_with("/db1.mdb?mode=ro")) << uri;
}

}  // namespace
}  // namespace mervosk::db
