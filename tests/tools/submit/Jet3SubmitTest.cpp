// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>

#include "tests/support/http/ScriptedServer.h"
#include "tests/support/jet/JetWriter.h"
#include "tests/support/process/ToolRun.h"
#include "tests/tools/submit/SubmitToolFixture.h"

namespace mervosk::submission {
namespace {

using testsupport::JetType;
using testsupport::Script;
using testsupport::ScriptedServer;

class Jet3SubmitTest : public SubmitToolFixture {
protected:
    ScriptedServer server;
};

// 提交 is CC E1 BD BB in GBK, 站点 D5 BE B5 E3.
TEST_F(Jet3SubmitTest, SendsTheChineseTemplatesOfAnAccess97StoreAsGbk) {
    // The Chinese path and parameter name go in as UTF-8 text, and @#$@#$ marks where the domain
    // is put: the expected row shows it replaced by 例子.com.
    const std::string linkTemplate = server.url("/提交?站点=@#$@#$");
    // One table, seo_url, with an id and a p_url column and a single row holding the template; the
    // call also passes the file's text encoding.
    testsupport::writeJet3File(
        db(), {{"seo_url", {{"id", JetType::Long}, {"p_url", JetType::Text}}, {{1, linkTemplate}}}}, 936);
    server.addReply(Script::ok());
    const testsupport::ToolResult result = submit({"例子.com"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Stdout stays UTF-8: sequence number, address, status and an empty reason, separated by tabs.
    EXPECT_EQ(result.out, "1\t" + server.url("/提交?站点=例子.com") + "\t成功\t\n");
    ASSERT_EQ(server.requests().size(), 1u);
    // Only the request line is compared: the raw bytes the server received, up to the first CRLF.
    const std::string requestLine = server.requests()[0].bytes.substr(0, server.requests()[0].bytes.find("\r\n"));
    // On the wire the path, the parameter name and the domain are all GBK bytes, neither UTF-8 nor
    // percent-escapes.
    EXPECT_EQ(requestLine, "GET /\xCC\xE1\xBD\xBB?\xD5\xBE\xB5\xE3=\xC0\xFD\xD7\xD3.com HTTP/1.1");
}

}  // namespace
}  // namespace mervosk::submission
