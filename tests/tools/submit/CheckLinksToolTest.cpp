// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/submission/LinkFixturePages.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ToolRun.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using testsupport::outputLines;
using testsupport::tabFields;
using testsupport::ToolResult;

// Runs the submit tool end to end in --check-links mode against pages served by a ScriptedServer
// through LinkFixture. SetUp first writes the fixture's templates into the database. Each test
// then compares the output row by row, in fixture order, with the page's expected status, verdict
// and flags. summary() and flags() rebuild the expected stderr summary and the tab flags column
// from the same fixture data, so the expectations follow whatever pages the fixture holds. kNotice
// is the completion line every stderr check begins with, padding spaces included.
const char* const kNotice = "  全部外链已发布完成    \n";

class CheckLinksToolTest : public SubmitToolFixture {
protected:
    // The tool reads its rows from this database, so the templates must be written before any run;
    // the own-site test overwrites them with its own.
    void SetUp() override { writeTemplateDb(db(), fixture.templates()); }

    // Callers pass only the mode options; the fixture's redirect limit, a 2000 ms timeout and the
    // fixture domain are appended after them.
    ToolResult run(std::vector<std::string> options) const {
        options.insert(options.end(), {"--max-redirects", std::to_string(LinkFixture::kRedirects), "--timeout", "2000",
                                       kLinkFixtureDomain});
        return submit(options);
    }

    // The summary the fixture's pages give.
    std::string summary(bool robots = false) const {
        // successes counts pages whose status is 成功. flagged counts a successful page once if it
        // has noindex, a canonical, or (only with robots on) a robots flag. For example, one
        // successful page with both noindex and a canonical adds 1, not 2.
        int successes = 0;
        int flagged = 0;
        std::map<std::string, int> counts;
        for (const LinkFixturePage& page : fixture.pages()) {
            successes += page.status == "成功" ? 1 : 0;
            flagged += page.status == "成功" && (page.noindex || (robots && page.robots) || page.canonical) ? 1 : 0;
            ++counts[page.verdict];
        }
        // Missing verdicts read as 0 through operator[]. The 无法检查 and 可能不被收录 parts appear only
        // when nonzero. For example, 2 有链接 and 1 nofollow with nothing flagged gives "成功 3 条：有链接 2
        // 条，nofollow 1 条，仅文字 0 条，无 0 条\n".
        return "成功 " + std::to_string(successes) + " 条：有链接 " + std::to_string(counts["有链接"]) +
               " 条，nofollow " + std::to_string(counts["nofollow"]) + " 条，仅文字 " +
               std::to_string(counts["仅文字"]) + " 条，无 " + std::to_string(counts["无"]) + " 条" +
               (counts["无法检查"] > 0 ? "，无法检查 " + std::to_string(counts["无法检查"]) + " 条" : "") +
               (flagged > 0 ? "，可能不被收录 " + std::to_string(flagged) + " 条" : "") + "\n";
    }

    // Joins the flags with commas in the fixed order noindex, robots, canonical, and adds robots
    // only when the robots check is on. A page with noindex and a canonical gives
    // "noindex,canonical".
    static std::string flags(const LinkFixturePage& page, bool robots) {
        std::string text = page.noindex ? "noindex" : "";
        if (robots && page.robots) {
            text += text.empty() ? "robots" : ",robots";
        }
        if (page.canonical) {
            text += text.empty() ? "canonical" : ",canonical";
        }
        return text;
    }

    // Members initialize in declaration order, so server must stay above fixture, which is built
    // from it.
    testsupport::ScriptedServer server;
    LinkFixture fixture{server};
};

TEST_F(CheckLinksToolTest, TabLinesGetTheVerdictAndTheFlagsAndStderrTheSummary) {
    // Covers one job, four jobs, and four jobs with the robots check. Comparing line i with page i
    // makes the test also require fixture order under parallel jobs.
    for (const auto& [jobs, robots] : {std::pair{"1", false}, {"4", false}, {"4", true}}) {
        std::vector<std::string> options{"--check-links", "--jobs", jobs};
        if (robots) {
            options.push_back("--check-robots");
        }
        const ToolResult result = run(options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = outputLines(result.out);
        ASSERT_EQ(lines.size(), fixture.pages().size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LinkFixturePage& page = fixture.pages()[i];
            SCOPED_TRACE(page.target + " with --jobs " + jobs);
            const std::vector<std::string> columns = tabFields(lines[i]);
            // Link mode adds a verdict column and a flags column to the four base columns; the URL
            // (1) and detail (3) columns are not checked here.
            ASSERT_EQ(columns.size(), 6u) << lines[i];
            EXPECT_EQ(columns[0], std::to_string(i + 1));
            EXPECT_EQ(columns[2], page.status);
            EXPECT_EQ(columns[4], page.verdict);
            EXPECT_EQ(columns[5], flags(page, robots));
        }
        EXPECT_EQ(result.err, kNotice + summary(robots));
    }
}

TEST_F(CheckLinksToolTest, JsonLinesGetLinkAndTheFlags) {
    for (const bool robots : {false, true}) {
        std::vector<std::string> options{"--check-links", "--json"};
        if (robots) {
            options.push_back("--check-robots");
        }
        const ToolResult result = run(options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = outputLines(result.out);
        ASSERT_EQ(lines.size(), fixture.pages().size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LinkFixturePage& page = fixture.pages()[i];
            SCOPED_TRACE(page.target + (robots ? " with --check-robots" : ""));
            const auto row = nlohmann::json::parse(lines[i]);
            EXPECT_EQ(row.at("link").get<std::string>(), page.verdict);
            EXPECT_EQ(row.at("noindex").get<bool>(), page.noindex);
            EXPECT_EQ(row.at("status").get<std::string>(), page.status);
            // "robots" only where robots.txt was read; "canonical" always, null for none.
            EXPECT_EQ(row.contains("robots"), robots);
            if (robots) {
                EXPECT_EQ(row.at("robots").get<bool>(), page.robots);
            }
            if (page.canonical) {
                EXPECT_EQ(row.at("canonical").get<std::string>(), *page.canonical);
            } else {
                EXPECT_TRUE(row.at("canonical").is_null());
            }
        }
        EXPECT_EQ(result.err, kNotice + summary(robots));
    }
}

// Uses its own server and own-site fixture and overwrites the database, so LinkFixture's pages are
// not in this run. Its summary expects 本站 as a separate count after 无.
TEST_F(CheckLinksToolTest, ThePageOnTheDomainItselfIsOwnSiteAndCountedApart) {
    testsupport::ScriptedServer ownServer;
    const OwnSiteFixture own(ownServer);
    writeTemplateDb(db(), own.templates());
    const ToolResult result =
        submit({"--check-links", "--json", "--max-redirects", "1", "--timeout", "2000", kOwnSiteDomain});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = outputLines(result.out);
    ASSERT_EQ(lines.size(), own.pages().size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(nlohmann::json::parse(lines[i]).at("link").get<std::string>(), own.pages()[i].verdict)
            << own.pages()[i].url;
    }
    EXPECT_EQ(result.err,
              kNotice + std::string("成功 4 条：有链接 2 条，nofollow 0 条，仅文字 0 条，无 0 条，本站 2 条\n"));
}

// Exit code 2 marks a refused option. robotsReads() staying 0 shows the refusal happens before any
// robots.txt is fetched.
TEST_F(CheckLinksToolTest, RobotsCheckWithoutThePageCheckIsRefused) {
    const ToolResult result = submit({"--check-robots", kLinkFixtureDomain});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--check-robots 只与 --check-links 一起使用"), std::string::npos) << result.err;
    EXPECT_EQ(fixture.robotsReads(), 0u);
}

// Without --check-links, tab lines keep four columns, JSON rows have no "link", and stderr holds
// only the notice with no summary line.
TEST_F(CheckLinksToolTest, WithoutTheOptionTheOutputStaysAsItWas) {
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}}) {
        const ToolResult result = run(options);
        ASSERT_EQ(result.exitCode, 0);
        for (const std::string& line : outputLines(result.out)) {
            if (options.empty()) {
                EXPECT_EQ(tabFields(line).size(), 4u) << line;
            } else {
                EXPECT_FALSE(nlohmann::json::parse(line).contains("link")) << line;
            }
        }
        EXPECT_EQ(result.err, kNotice);
    }
}

// Uses runSubmit directly because help needs no domain; each verdict word must appear on stdout.
TEST_F(CheckLinksToolTest, HelpExplainsTheVerdicts) {
    const ToolResult result = runSubmit({"--help"});
    for (const char* word : {"--check-links", "有链接", "nofollow", "仅文字", "无法检查", "noindex"}) {
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace mervosk::submission
