// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/http/ScriptedServer.h"

namespace mervosk::submission {

/// One page a run over the fixture requests, and what its row must show with the check on.
struct LinkFixturePage {
    std::string target;   ///< its path on the server
    std::string status;   ///< "成功" or "失败"
    std::string verdict;  ///< as the lists show it; empty for a 失败 row
    bool noindex = false;
    std::optional<std::string> canonical = {};  ///< the other address the page names as its own
    bool robots = false;                        ///< robots.txt disallows it (shown with the robots.txt check on)
    std::string url{};                          ///< its whole address when it is on another server than the fixture's
};

/// The domain the fixture's pages are checked for.
inline constexpr const char* kLinkFixtureDomain = "example.com";

/// Pages served by `server`, one per kind of page the check tells apart; making the fixture sets their answers
/// on the server.
class LinkFixture {
public:
    explicit LinkFixture(testsupport::ScriptedServer& server);

    const std::vector<LinkFixturePage>& pages() const { return m_pages; }
    /// Each page's address, in run order, as writeTemplateDb takes them.
    std::vector<std::optional<std::string>> templates() const;
    /// The redirections a run needs to follow to reach every page.
    static constexpr int kRedirects = 1;
    /// How many times the fixture's own server was asked for /robots.txt.
    std::size_t robotsReads() const;

private:
    void addRobotsOrigins();

    testsupport::ScriptedServer& m_server;
    std::vector<LinkFixturePage> m_pages;
    // Origins of their own, each with a robots.txt that answers in another way.
    std::vector<std::unique_ptr<testsupport::ScriptedServer>> m_origins;
};

/// The domain the own-site fixture's pages are checked for: their server's own name.
inline constexpr const char* kOwnSiteDomain = "localhost";

/// Pages that land, after the redirections followed, on the domain itself ("本站"), and some that look alike but
/// end elsewhere; checked for kOwnSiteDomain. They answer straight or through a proxy of tests/support/proxy.
class OwnSiteFixture {
public:
    explicit OwnSiteFixture(testsupport::ScriptedServer& server);

    const std::vector<LinkFixturePage>& pages() const { return m_pages; }
    std::vector<std::optional<std::string>> templates() const;

private:
    std::vector<LinkFixturePage> m_pages;
};

}  // namespace mervosk::submission
