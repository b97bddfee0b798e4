// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/ResponseHead.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using testsupport::Script;
using testsupport::ScriptedServer;

// What a caller saw, in order: "head <status> <content type>", then "body <bytes>".
struct Seen {
    std::vector<std::string> events;
    std::vector<ResponseHead> heads;
    std::string outcome = "ok";
};

Seen fetch(HttpClient& client, const std::string& url) {
    Seen seen;
    try {
        client.get(
            url,
            [&](const ResponseHead& head) {
                seen.heads.push_back(head);
                seen.events.push_back("head " + std::to_string(head.status));
            },
            [&](std::string_view piece) { seen.events.push_back("body " + std::string(piece)); }, [](std::int64_t) {});
    } catch (const HttpError& error) {
        seen.outcome = error.what();
    }
    return seen;
}

TEST(HeadSink, GetsTheHeadOfTheFinalResponseBeforeItsBody) {
    ScriptedServer server;
    server.addReply(Script::reply(
        "HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nmoved"));
    server.addReply(
        Script::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Encoding: identity\r\n"
                      "X-Robots-Tag: noindex\r\nx-robots-tag:  googlebot: nofollow \r\nContent-Length: 4\r\n\r\npage"));
    HttpClient client;
    client.setReadTimeout(2000);
    client.setMaxRedirects(1);
    const Seen seen = fetch(client, server.url("/"));
    EXPECT_EQ(seen.outcome, "ok");
    EXPECT_EQ(seen.events, (std::vector<std::string>{"head 200", "body page"}));
    ASSERT_EQ(seen.heads.size(), 1u);
    EXPECT_EQ(seen.heads[0].contentType, "text/html; charset=gbk");
    EXPECT_EQ(seen.heads[0].contentEncoding, "identity");
    EXPECT_EQ(seen.heads[0].robotsTags, (std::vector<std::string>{"noindex", "googlebot: nofollow"}));
}

TEST(HeadSink, IsNotToldOfAFailure) {
    ScriptedServer server;
    server.addReply(
        Script::reply("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\ngone"));
    HttpClient client;
    client.setReadTimeout(2000);
    const Seen seen = fetch(client, server.url("/"));
    EXPECT_EQ(seen.outcome, "HTTP 404");
    EXPECT_TRUE(seen.events.empty());
}

TEST(HeadSink, LeavesTheRequestAsItWas) {
    ScriptedServer server;
    server.setDefaultReply(Script::ok("x"));
    HttpClient client;
    client.setReadTimeout(2000);
    client.get(
        server.url("/a"), [](std::string_view) {}, [](std::int64_t) {});
    fetch(client, server.url("/a"));
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests()[1].bytes, server.requests()[0].bytes);
    EXPECT_TRUE(fetch(client, server.url("/a")).heads.at(0).robotsTags.empty());
}

}  // namespace
}  // namespace mervosk::http
