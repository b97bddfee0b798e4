// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/FailureKind.h"
#include "submission/ProxyTrial.h"
#include "submission/ProxyTrialAddress.h"
#include "submission/TemplateStore.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"

namespace mervosk::submission {
namespace {

using testsupport::FakeProxy;
using testsupport::Script;
using testsupport::ScriptedServer;

// A proxy as the trial meets it, and what the trial must make of it.
struct TrialCase {
    // Each row's name becomes its test name through the lambda given to INSTANTIATE_TEST_SUITE_P,
    // so names must be unique and hold only letters, digits and underscores.
    const char* name;
    FakeProxy::Kind kind;
    // Overrides for how the fake proxy answers; empty braces leave it to its default behaviour,
    // which the two working rows rely on.
    FakeProxy::Answers answers;
    bool works;
    // The status the trial must report, 0 where no HTTP status came back through the proxy.
    int status;
    // Compared for working rows too: they expect Other, while the 403 row expects HttpStatus even
    // though it counts as working.
    http::FailureKind failure;
};

// gtest calls this to show a parameter in failure messages; printing only the name keeps them
// short.
void PrintTo(const TrialCase& c, std::ostream* os) {
    *os << c.name;
}

class ProxyTrialJudgement : public testing::TestWithParam<TrialCase> {};

// Only a status that came back through the proxy shows that it carries requests.
TEST_P(ProxyTrialJudgement, RestsOnAReceivedStatus) {
    const TrialCase& c = GetParam();
    // Only /missing is scripted here; the trial itself asks for "/".
    ScriptedServer site;
    site.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    // The fake proxy is given the site's port, so a request passed through it can reach the
    // scripted site.
    FakeProxy proxy(c.kind, site.port(), c.answers);
    // The host ends in .invalid, a name that never resolves, so a status can only come back if the
    // proxy carried the request to the site's port. The 300 ms timeout bounds how long the silent
    // row takes.
    const std::vector<ProxyTrial> trials =
        tryProxies({proxy.url()}, "http://site.invalid:" + std::to_string(site.port()) + "/", {.timeoutMs = 300});
    // One proxy URL goes in, so exactly one trial must come out.
    ASSERT_EQ(trials.size(), 1u);
    // The trial's reason is streamed so that a mismatch explains itself.
    EXPECT_EQ(trials[0].works, c.works) << trials[0].reason;
    EXPECT_EQ(trials[0].status, c.status);
    EXPECT_EQ(trials[0].failure.kind, c.failure);
}

// A proxy that closes fails as ProxyRequestFailed when it speaks HTTP but as ProxyClosed when it
// speaks SOCKS5. A 407 carries a status yet does not count as working, while a 403 does.
INSTANTIATE_TEST_SUITE_P(
    Proxies, ProxyTrialJudgement,
    testing::Values(
        TrialCase{"WorkingSocks5", FakeProxy::Kind::Socks5, {}, true, 200, http::FailureKind::Other},
        TrialCase{"WorkingHttp", FakeProxy::Kind::Http, {}, true, 200, http::FailureKind::Other},
        // Its own answer to a plain request still came back as HTTP: the proxy is there and speaks.
        TrialCase{"HttpAnsweringForbidden",
                  FakeProxy::Kind::Http,
                  {.http = "HTTP/1.1 403 Forbidden\r\n\r\n"},
                  true,
                  403,
                  http::FailureKind::HttpStatus},
        TrialCase{"HttpGarbage",
                  FakeProxy::Kind::Http,
                  {.http = "garbage\r\n\r\n"},
                  false,
                  0,
                  http::FailureKind::ProxyRequestFailed},
        // A silence after the request cannot be told from a slow site's: it proves nothing either way.
        TrialCase{"HttpSilent", FakeProxy::Kind::Http, {.silent = true}, false, 0, http::FailureKind::ReadTimedOut},
        TrialCase{
            "HttpClosing", FakeProxy::Kind::Http, {.closing = true}, false, 0, http::FailureKind::ProxyRequestFailed},
        TrialCase{
            "Socks5Closing", FakeProxy::Kind::Socks5, {.closing = true}, false, 0, http::FailureKind::ProxyClosed},
        TrialCase{"HttpLoginRefused",
                  FakeProxy::Kind::Http,
                  {.http = "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"},
                  false,
                  407,
                  http::FailureKind::ProxyAuthFailed}),
    [](const testing::TestParamInfo<TrialCase>& row) { return std::string(row.param.name); });

// Which address the trial asks, by what the store and the typed domain give.
struct AddressCase {
    const char* name;
    // The outer empty value means no file is written at all; an inner nullopt is a null entry
    // inside the written store.
    std::optional<std::vector<std::optional<std::string>>> templates;  // none: no store file at all
    std::string domain;
    // Whether a template whose scheme is https may be chosen.
    bool https;
    std::string url;  // the expected address; "home" for the home page
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class ProxyTrialAddressChoice : public testing::TestWithParam<AddressCase> {};

// The expected address is either the home page or the first template the trial can request, with
// the domain put into it.
TEST_P(ProxyTrialAddressChoice, IsTheFirstRequestableTemplateElseTheHomePage) {
    const AddressCase& c = GetParam();
    // A fresh temporary folder per case keeps one case's store file from being read by another.
    testsupport::TempFolder dir;
    const auto file = dir.path() / "db1.mdb";
    // For NoStoreFile nothing is written, yet the TemplateStore below is still built on the absent
    // path.
    if (c.templates) {
        writeTemplateDb(file, *c.templates);
    }
    const std::string home = "http://home.invalid/";
    // The first argument packs the store, the typed domain and the home page address; the flag
    // allows https templates.
    const ProxyTrialAddress address =
        proxyTrialAddress({std::make_shared<TemplateStore>(file), c.domain, home}, c.https);
    // "home" is a sentinel and never a real expected URL; every other value must come from a
    // template.
    if (c.url == "home") {
        EXPECT_EQ(address.url, home);
        EXPECT_EQ(address.from, ProxyTrialAddress::From::HomePage);
    } else {
        EXPECT_EQ(address.url, c.url);
        EXPECT_EQ(address.from, ProxyTrialAddress::From::FirstTemplate);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, ProxyTrialAddressChoice,
    testing::Values(
        AddressCase{"FirstTemplateWithTheDomain",
                    std::vector<std::optional<std::string>>{"http://a.invalid/?u=@#$@#$", "http://b.invalid/"}, "d.com",
                    false, "http://a.invalid/?u=d.com"},
        AddressCase{"NullTemplateIsPassedOver",
                    std::vector<std::optional<std::string>>{std::nullopt, "http://b.invalid/@#$@#$"}, "d.com", false,
                    "http://b.invalid/d.com"},
        AddressCase{"HttpsOnlyWhenAllowed",
                    std::vector<std::optional<std::string>>{"https://a.invalid/@#$@#$", "HTTP://b.invalid/"}, "d.com",
                    false, "HTTP://b.invalid/"},
        AddressCase{"HttpsWhenAllowed", std::vector<std::optional<std::string>>{"https://a.invalid/@#$@#$"}, "d.com",
                    true, "https://a.invalid/d.com"},
        AddressCase{"NoDomainTyped", std::vector<std::optional<std::string>>{"http://a.invalid/"}, "", false, "home"},
        AddressCase{"EmptyStore", std::vector<std::optional<std::string>>{}, "d.com", false, "home"},
        AddressCase{"NoRequestableTemplate", std::vector<std::optional<std::string>>{"ftp://a.invalid/", std::nullopt},
                    "d.com", false, "home"},
        AddressCase{"NoStoreFile", std::nullopt, "d.com", false, "home"}),
    [](const testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

// A null store pointer, unlike a store whose file is missing, is tried here outside the table; it
// too gives the home page.
TEST(ProxyTrialAddressChoice, WithoutAStoreIsTheHomePage) {
    const ProxyTrialAddress address = proxyTrialAddress({nullptr, "d.com", "http://home.invalid/"}, false);
    EXPECT_EQ(address.url, "http://home.invalid/");
    EXPECT_EQ(address.from, ProxyTrialAddress::From::HomePage);
}

}  // namespace
}  // namespace mervosk::submission
