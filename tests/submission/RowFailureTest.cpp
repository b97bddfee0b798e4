// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http/ConnectionLost.h"
#include "platform/http/RequestCancelled.h"
#include "submission/RowFailure.h"
#include "submission/SubmitRun.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/ProxyProcess.h"

namespace mervosk::submission {
namespace {

using http::Failure;
using http::FailureKind;
using testsupport::Script;
using testsupport::ScriptedServer;

TEST(FailRow, RequestFailureKeepsItsKindAndDetails) {
    // The row starts as a success, so the test sees failRow overwrite the status rather than find
    // it already failed.
    ResultRow row{3, "http://a/", kStatusSuccess, {}};
    const Failure failure{.kind = FailureKind::HttpStatus, .status = 404, .redirects = {"http://b/"}};
    failRow(row, http::HttpError(failure));
    EXPECT_EQ(row.status, kStatusFailure);
    EXPECT_EQ(row.reason, "HTTP 404 (redirects: http://b/)");
    EXPECT_EQ(row.failure, failure);
    EXPECT_EQ(row.url, "http://a/");
    EXPECT_EQ(row.sequence, 3);
}

// A setup-side kind such as TooManyOpenFiles gets a fixed reason in the program's own language,
// not one built from a status or an address, and is classed as FailureCause::Setup.
TEST(FailRow, NoDescriptorIsTheSetupsFailureInTheProgramsOwnWords) {
    ResultRow row{1, "http://a/", kStatusSuccess, {}};
    failRow(row, http::HttpError(FailureKind::TooManyOpenFiles));
    EXPECT_EQ(row.status, kStatusFailure);
    EXPECT_EQ(row.reason, "打开的文件太多");
    EXPECT_EQ(row.cause, FailureCause::Setup);
}

// ConnectionLost is sorted the same way as HttpError: its kind lands in row.failure, and SendLost
// gives "connection lost while sending".
TEST(FailRow, LostConnectionIsARequestFailureToo) {
    ResultRow row;
    failRow(row, http::ConnectionLost(FailureKind::SendLost));
    EXPECT_EQ(row.reason, "connection lost while sending");
    EXPECT_EQ(row.failure.kind, FailureKind::SendLost);
}

// An exception that is not a request failure keeps its what() text as the reason and resets
// row.failure to Failure{}. The Refused failure set first checks that a reused row drops a kind
// left over from before.
TEST(FailRow, OtherFailuresKeepTheirTextAndNoKind) {
    ResultRow row;
    row.failure = Failure{.kind = FailureKind::Refused};
    failRow(row, StoreError("数据库 db1.mdb 的表 seo_url 第 1 行的 p_url 为空"));
    EXPECT_EQ(row.status, kStatusFailure);
    EXPECT_EQ(row.reason, "数据库 db1.mdb 的表 seo_url 第 1 行的 p_url 为空");
    EXPECT_EQ(row.failure, Failure{});
    // A plain std::runtime_error takes the same path as StoreError.
    failRow(row, std::runtime_error("the window is gone"));
    EXPECT_EQ(row.reason, "the window is gone");
    EXPECT_EQ(row.failure, Failure{});
}

// The exception_ptr overload sorts the held exception as if it had been caught directly. A held
// value that is no exception, such as the int 42, gets the unknown-error reason and an empty
// failure.
TEST(FailRow, HeldExceptionIsTakenAsThrown) {
    ResultRow row;
    failRow(row, std::make_exception_ptr(http::HttpError(FailureKind::ReadTimedOut)));
    EXPECT_EQ(row.reason, "read timed out");
    EXPECT_EQ(row.failure.kind, FailureKind::ReadTimedOut);
    failRow(row, std::make_exception_ptr(42));
    EXPECT_EQ(row.reason, "未知错误");
    EXPECT_EQ(row.failure, Failure{});
    // A null exception_ptr holds nothing to sort and gives the same reason as the int.
    failRow(row, std::exception_ptr());
    EXPECT_EQ(row.reason, "未知错误");
}

// failRowUnknown gives the same result as a held non-exception: failed status, unknown-error
// reason and a cleared failure, even when a kind was set before.
TEST(FailRow, UnknownFailure) {
    ResultRow row;
    row.failure = Failure{.kind = FailureKind::Refused};
    failRowUnknown(row);
    EXPECT_EQ(row.status, kStatusFailure);
    EXPECT_EQ(row.reason, "未知错误");
    EXPECT_EQ(row.failure, Failure{});
}

// One row of the cause table: the name gtest shows, the held failure handed to failRow, and the
// cause the row must end with.
struct CauseCase {
    const char* name;
    std::exception_ptr failure;
    FailureCause cause;
};

// Prints only the name, so a failing case is reported by its name rather than by the raw
// exception_ptr.
void PrintTo(const CauseCase& c, std::ostream* os) {
    *os << c.name;
}

class FailRowCause : public testing::TestWithParam<CauseCase> {};

// Each case checks only row.cause, the field that says whose failure it is.
TEST_P(FailRowCause, SaysWhoseFailureItIs) {
    ResultRow row;
    failRow(row, GetParam().failure);
    EXPECT_EQ(row.cause, GetParam().cause);
}

// Wraps an HttpError of one kind in an exception_ptr, so each table row stays one line.
std::exception_ptr requestFailure(FailureKind kind) {
    return std::make_exception_ptr(http::HttpError(kind));
}

// Site-side kinds, including a host name too long for SOCKS5, are the template's. Proxy kinds are
// the proxy's. Proxies left out, unloadable trust, TLS setup and open-file limits are the setup's,
// and a cancellation is a stop. A store message and a thrown non-exception fall back to the
// template. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailRowCause,
    testing::Values(
        CauseCase{"SiteStatus", requestFailure(FailureKind::HttpStatus), FailureCause::Template},
        CauseCase{"SiteRefused", requestFailure(FailureKind::Refused), FailureCause::Template},
        CauseCase{"HostNotFound", requestFailure(FailureKind::HostNotFound), FailureCause::Template},
        CauseCase{"HttpsOff", requestFailure(FailureKind::HttpsNotEnabled), FailureCause::Template},
        CauseCase{"Certificate", requestFailure(FailureKind::CertificateExpired), FailureCause::Template},
        CauseCase{"ProxyRefused", requestFailure(FailureKind::ProxyRefused), FailureCause::Proxy},
        CauseCase{"ProxyLogin", requestFailure(FailureKind::ProxyAuthFailed), FailureCause::Proxy},
        CauseCase{"Socks5Reply", requestFailure(FailureKind::Socks5Reply), FailureCause::Proxy},
        CauseCase{"ProxyGaveNoAnswer", requestFailure(FailureKind::ProxyRequestFailed), FailureCause::Proxy},
        CauseCase{"SiteNameTooLongForSocks5", requestFailure(FailureKind::Socks5HostTooLong), FailureCause::Template},
        CauseCase{"ProxiesLeftOut", requestFailure(FailureKind::ProxiesLeftOut), FailureCause::Setup},
        CauseCase{"TrustUnloadable", requestFailure(FailureKind::TrustUnloadable), FailureCause::Setup},
        CauseCase{"TlsSetup", requestFailure(FailureKind::TlsSetup), FailureCause::Setup},
        CauseCase{"TooManyOpenFiles", requestFailure(FailureKind::TooManyOpenFiles), FailureCause::Setup},
        CauseCase{"Stopped", std::make_exception_ptr(http::RequestCancelled()), FailureCause::Stop},
        CauseCase{"StoreMessage", std::make_exception_ptr(StoreError("p_url 为空")), FailureCause::Template},
        CauseCase{"NoException", std::make_exception_ptr(42), FailureCause::Template}),
    [](const testing::TestParamInfo<CauseCase>& p) { return std::string(p.param.name); });

// Runs with one job and with several give their rows the same kinds.
class RowKinds : public testing::TestWithParam<int> {
protected:
    // Writes the templates into db1.mdb, then runs SubmitRun with the parameter's job count and a
    // 300 ms limit, so no case waits long on an address. Returns the rows the window recorded.
    std::vector<ResultRow> run(const std::vector<std::optional<std::string>>& templates, RunSettings settings) {
        writeTemplateDb(m_dir.path() / "db1.mdb", templates);
        auto window = std::make_shared<RecordingWindow>("d.com");
        // The job count overrides whatever the caller put in settings, so every case runs once per
        // parameter value.
        settings.jobs = GetParam();
        settings.timeoutMs = 300;
        // The rows are read as soon as SubmitRun returns, so the run must have reported every row
        // by then.
        SubmitRun({std::make_shared<TemplateStore>(m_dir.path() / "db1.mdb"), window, std::make_shared<RunHandle>(),
                   settings});
        return window->rows();
    }

    // One folder per test holds db1.mdb and any other file a case writes.
    testsupport::TempFolder m_dir;
};

// One template for each template-side outcome: /ok gets the server's default reply and succeeds,
// then come a 404, a 302 that is not followed, a Null template and an ftp address.
TEST_P(RowKinds, EveryFailureOfARunHasItsKind) {
    ScriptedServer server;
    server.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    // The Location is relative, and the row's failure keeps "/x" exactly as sent.
    server.setReplyFor("/moved", Script::reply("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"));
    const auto rows =
        run({server.url("/ok"), server.url("/missing"), server.url("/moved"), std::nullopt, "ftp://a/"}, RunSettings{});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].status, kStatusSuccess);
    // The 404 failure carries no redirects, unlike the one built by hand in the first test.
    EXPECT_EQ(rows[1].failure, (Failure{.kind = FailureKind::HttpStatus, .status = 404}));
    EXPECT_EQ(rows[2].failure, (Failure{.kind = FailureKind::RedirectNotFollowed, .location = "/x"}));
    EXPECT_EQ(rows[2].reason, "redirect to /x");
    EXPECT_EQ(rows[3].failure, Failure{});  // the store's message for a Null template
    EXPECT_FALSE(rows[3].reason.empty());
    EXPECT_EQ(rows[4].failure, (Failure{.kind = FailureKind::SchemeNotSupported, .scheme = "ftp"}));
    // A successful row has cause None. Every failed row here, the Null template and the
    // unsupported scheme included, is the template's.
    EXPECT_EQ(rows[0].cause, FailureCause::None);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cause, FailureCause::Template) << rows[i].reason;
    }
}

// A file that exists but holds no certificate makes the trust unloadable. Both rows fail with
// TrustUnloadable and the file's path, the plain http one too.
TEST_P(RowKinds, CertificatesThatCannotBeLoadedFailEveryRowWithTheirKind) {
    const std::string junk = (m_dir.path() / "junk.pem").string();
    testsupport::writeFileBytes(junk, "not a certificate");
    const auto rows =
        run({"https://127.0.0.1:1/a", "http://127.0.0.1:1/b"}, RunSettings{.https = true, .caFile = junk});
    ASSERT_EQ(rows.size(), 2u);
    for (const ResultRow& row : rows) {
        EXPECT_EQ(row.status, kStatusFailure);
        EXPECT_EQ(row.failure.kind, FailureKind::TrustUnloadable) << row.reason;
        EXPECT_EQ(row.failure.file, junk);
        // rfind(..., 0) == 0 checks that the reason starts with the fixed text and path. What
        // follows the colon is the loader's own detail and is not checked.
        EXPECT_EQ(row.reason.rfind("trusted certificates cannot be loaded from " + junk + ": ", 0), 0u) << row.reason;
        EXPECT_EQ(row.cause, FailureCause::Setup);
    }
}

// The user's own settings, not the templates: every row of such a run says so.
TEST_P(RowKinds, AMalformedProxyFailsEveryRowAsTheSetups) {
    // An ftp proxy address is not one the run accepts, so every row fails as Setup whatever its
    // template says.
    const auto rows = run({"http://127.0.0.1:1/a", "http://127.0.0.1:1/b"}, RunSettings{.proxies = {"ftp://x:1"}});
    ASSERT_EQ(rows.size(), 2u);
    for (const ResultRow& row : rows) {
        EXPECT_EQ(row.status, kStatusFailure);
        EXPECT_EQ(row.cause, FailureCause::Setup) << row.reason;
    }
}

// A dead proxy is refused three times, then left out: the rows are the proxy's, then the setup's.
TEST_P(RowKinds, ADeadProxyGivesTheProxysFailuresThenTheSetups) {
    // freeLoopbackPort gives a port nobody listens on, so each connection to the proxy is refused.
    const std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    // Five rows, more than the three refusals, so at least one row is reached after the proxy has
    // been left out.
    const auto rows = run({"http://127.0.0.1:1/a", "http://127.0.0.1:1/b", "http://127.0.0.1:1/c",
                           "http://127.0.0.1:1/d", "http://127.0.0.1:1/e"},
                          RunSettings{.proxies = {dead}});
    ASSERT_EQ(rows.size(), 5u);
    std::size_t proxies = 0;
    for (const ResultRow& row : rows) {
        EXPECT_EQ(row.status, kStatusFailure);
        // ASSERT stops the test at the first row with any other cause, so the count only ever sums
        // proxy and setup rows.
        ASSERT_TRUE(row.cause == FailureCause::Proxy || row.cause == FailureCause::Setup) << row.reason;
        proxies += row.cause == FailureCause::Proxy ? 1 : 0;
    }
    // Workers under way at once may each be refused before the proxy is left out.
    if (GetParam() == 1) {
        // With one job the refusals come one at a time: exactly three rows are the proxy's, and
        // the last row reports ProxiesLeftOut.
        EXPECT_EQ(proxies, 3u);
        EXPECT_EQ(rows.back().failure.kind, FailureKind::ProxiesLeftOut);
    } else {
        // With several jobs more than three may be refused, so only a lower bound holds.
        EXPECT_GE(proxies, 3u);
    }
}

// The suite runs with 1 and 4 jobs, named "1Jobs" and "4Jobs".
INSTANTIATE_TEST_SUITE_P(Jobs, RowKinds, testing::Values(1, 4),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Jobs"; });

}  // namespace
}  // namespace mervosk::submission
