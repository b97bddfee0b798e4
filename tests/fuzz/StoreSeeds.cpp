// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// Writes the store target's seeds, small Access and SQLite files, into the folder given.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/db/fixture/FixtureDb.h"

using namespace mervosk::testsupport;

// Takes exactly one argument, the folder to write into. Any other count prints usage and exits
// with 2. Any std::exception from making the folder or writing a file prints its message and exits
// with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        // Rows that put a std::monostate entry in either place, plus one with non-ASCII text and
        // one with an empty string, so the seeds reach the store's per-row failure paths and not
        // only clean rows.
        const JetTable templates = templateTable({{1, std::string("http://@#$@#$/a")},
                                                  {2, std::monostate{}},
                                                  {3, std::string("http://例子.cn/?q=@#$@#$")},
                                                  {std::monostate{}, std::string("")}});
        // A second shape for the same table name: p_url as Memo with a 100-character value, an
        // extra Text column, and a second row whose note is left as {}.
        const JetTable withMemo{"seo_url",
                                {{"id", JetType::Long}, {"p_url", JetType::Memo}, {"note", JetType::Text}},
                                {{7, std::string(100, 'm'), std::string("n")}, {8, std::string("short"), {}}}};
        const JetTable other{"other", {{"id", JetType::Long}}, {{1}}};
        // The three table sets are written once per format, giving six files: templates, memo and
        // empty, each with .mdb or .sqlite.
        for (const FixtureFormat format : {FixtureFormat::Access, FixtureFormat::Sqlite}) {
            const std::string ext = format == FixtureFormat::Access ? ".mdb" : ".sqlite";
            writeFixtureDb(format, folder / ("templates" + ext), {templates});
            writeFixtureDb(format, folder / ("memo" + ext), {withMemo, other});
            // A template table with no rows, so the list is at its end as soon as it is opened.
            writeFixtureDb(format, folder / ("empty" + ext), {templateTable({})});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
