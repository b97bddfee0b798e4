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
using testsupport::ToolResult;

const char* const kNotice = "  全部外链已发布完成    \n";

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

class CheckLinksToolTest : public SubmitToolFixture {
protected:
    void SetUp() override { writeTemplateDb(db(), fixture.templates()); }

    ToolResult run(std::vector<std::string> options) const {
        options.insert(options.end(), {"--max-redirects", std::to_string(LinkFixture::kRedirects), "--timeout", "2000",
                                       kLinkFixtureDomain});
        return submit(options);
    }

    // The summary the fixture's pages give.
    std::string summary() const {
        int successes = 0;
        std::map<std::string, int> counts;
        for (const LinkFixturePage& page : fixture.pages()) {
            successes += page.status == "成功" ? 1 : 0;
            ++counts[page.verdict];
        }
        return "成功 " + std::to_string(successes) + " 条：有链接 " + std::to_string(counts["有链接"]) +
               " 条，nofollow " + std::to_string(counts["nofollow"]) + " 条，仅文字 " +
               std::to_string(counts["仅文字"]) + " 条，无 " + std::to_string(counts["无"]) + " 条" +
               (counts["无法检查"] > 0 ? "，无法检查 " + std::to_string(counts["无法检查"]) + " 条" : "") + "\n";
    }

    testsupport::ScriptedServer server;
    LinkFixture fixture{server};
};

TEST_F(CheckLinksToolTest, TabLinesGetTheVerdictAndNoindexAndStderrTheSummary) {
    for (const char* jobs : {"1", "4"}) {
        const ToolResult result = run({"--check-links", "--jobs", jobs});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = outputLines(result.out);
        ASSERT_EQ(lines.size(), fixture.pages().size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LinkFixturePage& page = fixture.pages()[i];
            SCOPED_TRACE(page.target + " with --jobs " + jobs);
            const std::vector<std::string> columns = fields(lines[i]);
            ASSERT_EQ(columns.size(), 6u) << lines[i];
            EXPECT_EQ(columns[0], std::to_string(i + 1));
            EXPECT_EQ(columns[2], page.status);
            EXPECT_EQ(columns[4], page.verdict);
            EXPECT_EQ(columns[5], page.noindex ? "noindex" : "");
        }
        EXPECT_EQ(result.err, kNotice + summary());
    }
}

TEST_F(CheckLinksToolTest, JsonLinesGetLinkAndNoindex) {
    const ToolResult result = run({"--check-links", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = outputLines(result.out);
    ASSERT_EQ(lines.size(), fixture.pages().size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LinkFixturePage& page = fixture.pages()[i];
        const auto row = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(row.at("link").get<std::string>(), page.verdict) << page.target;
        EXPECT_EQ(row.at("noindex").get<bool>(), page.noindex) << page.target;
        EXPECT_EQ(row.at("status").get<std::string>(), page.status) << page.target;
    }
    EXPECT_EQ(result.err, kNotice + summary());
}

TEST_F(CheckLinksToolTest, WithoutTheOptionTheOutputStaysAsItWas) {
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}}) {
        const ToolResult result = run(options);
        ASSERT_EQ(result.exitCode, 0);
        for (const std::string& line : outputLines(result.out)) {
            if (options.empty()) {
                EXPECT_EQ(fields(line).size(), 4u) << line;
            } else {
                EXPECT_FALSE(nlohmann::json::parse(line).contains("link")) << line;
            }
        }
        EXPECT_EQ(result.err, kNotice);
    }
}

TEST_F(CheckLinksToolTest, HelpExplainsTheVerdicts) {
    const ToolResult result = runSubmit({"--help"});
    for (const char* word : {"--check-links", "有链接", "nofollow", "仅文字", "无法检查", "noindex"}) {
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace mervosk::submission
