// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <cerrno>

#include <boost/asio/error.hpp>

#include "platform/http/FailureText.h"
#include "platform/http/SocketErrors.h"
#include "tests/http/Attempt.h"

namespace mervosk::http {
namespace {

namespace asioerror = boost::asio::error;

// One system error with the text and kind expected when the resolve step reports it and when the
// connect step reports it. Each step keeps its own wording: an error that belongs to the other
// step falls back to that step's prefix plus the system message.
struct ErrorCase {
    const char* name;
    // Built from Boost.Asio error enums, or from a raw errno in the system category, so both kinds
    // of error_code are covered.
    boost::system::error_code error;
    std::string resolve;
    std::string connect;
    FailureKind resolveKind;
    FailureKind connectKind;
};

// Lets GoogleTest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SocketErrorReason : public testing::TestWithParam<ErrorCase> {};

// Text and kind are checked apart. For example, Refused at resolve keeps kind HostNotFound while
// its text carries the system message after a colon.
TEST_P(SocketErrorReason, IsShortAndClear) {
    EXPECT_EQ(failureText(resolveFailure(GetParam().error)), GetParam().resolve);
    EXPECT_EQ(failureText(connectFailure(GetParam().error)), GetParam().connect);
    EXPECT_EQ(resolveFailure(GetParam().error).kind, GetParam().resolveKind);
    EXPECT_EQ(connectFailure(GetParam().error).kind, GetParam().connectKind);
}

// Name resolution is not exercised on the wire: tests resolve no name but localhost.
INSTANTIATE_TEST_SUITE_P(
    Errors, SocketErrorReason,
    testing::Values(
        ErrorCase{"HostNotFound", asioerror::host_not_found, "host not found",
                  "connect failed: " + boost::system::error_code(asioerror::host_not_found).message(),
                  FailureKind::HostNotFound, FailureKind::ConnectFailed},
        ErrorCase{"NoAddress", asioerror::no_data, "host not found",
                  "connect failed: " + boost::system::error_code(asioerror::no_data).message(),
                  FailureKind::HostNotFound, FailureKind::ConnectFailed},
        ErrorCase{"NameServerDown", asioerror::host_not_found_try_again, "host not found (name server not reachable)",
                  "connect failed: " + boost::system::error_code(asioerror::host_not_found_try_again).message(),
                  FailureKind::NameServerUnreachable, FailureKind::ConnectFailed},
        ErrorCase{"Refused", asioerror::connection_refused,
                  "host not found: " + boost::system::error_code(asioerror::connection_refused).message(),
                  "connection refused", FailureKind::HostNotFound, FailureKind::Refused},
        ErrorCase{"NetworkUnreachable", asioerror::network_unreachable,
                  "host not found: " + boost::system::error_code(asioerror::network_unreachable).message(),
                  "network unreachable", FailureKind::HostNotFound, FailureKind::NetworkUnreachable},
        ErrorCase{"HostUnreachable", asioerror::host_unreachable,
                  "host not found: " + boost::system::error_code(asioerror::host_unreachable).message(),
                  "host unreachable", FailureKind::HostNotFound, FailureKind::HostUnreachable},
        ErrorCase{"TimedOutByTheSystem", asioerror::timed_out,
                  "host not found: " + boost::system::error_code(asioerror::timed_out).message(), "connect timed out",
                  FailureKind::HostNotFound, FailureKind::ConnectTimedOut},
        // No descriptor to be had is the machine's, whichever step asked for it.
        ErrorCase{"OutOfDescriptors", asioerror::no_descriptors, "打开的文件太多", "打开的文件太多",
                  FailureKind::TooManyOpenFiles, FailureKind::TooManyOpenFiles},
        ErrorCase{"OutOfDescriptorsSystemWide", boost::system::error_code(ENFILE, boost::system::system_category()),
                  "打开的文件太多", "打开的文件太多", FailureKind::TooManyOpenFiles, FailureKind::TooManyOpenFiles}),
    [](const testing::TestParamInfo<ErrorCase>& row) { return row.param.name; });

// Only reset and broken pipe count as a lost connection. A timeout or a clean end of stream (eof)
// does not.
TEST(SocketErrors, ResetAndBrokenPipeMeanTheConnectionWasLost) {
    EXPECT_TRUE(isConnectionLost(asioerror::connection_reset));
    EXPECT_TRUE(isConnectionLost(asioerror::broken_pipe));
    EXPECT_FALSE(isConnectionLost(asioerror::timed_out));
    EXPECT_FALSE(isConnectionLost(asioerror::eof));
    // A reset gets its own short text and kind at the read step, and a timeout gives the same text
    // the client reports for a silent server.
    EXPECT_EQ(failureText(readFailure(asioerror::connection_reset)), "connection reset");
    EXPECT_EQ(readFailure(asioerror::connection_reset).kind, FailureKind::Reset);
    EXPECT_EQ(failureText(readFailure(asioerror::timed_out)), "read timed out");
    // An error with no case of its own falls back to ReadFailed. It keeps the system message as
    // detail and shows it after "read failed: ".
    const Failure other = readFailure(asioerror::no_buffer_space);
    EXPECT_EQ(other.kind, FailureKind::ReadFailed);
    EXPECT_EQ(other.detail, boost::system::error_code(asioerror::no_buffer_space).message());
    EXPECT_EQ(failureText(other), "read failed: " + other.detail);
    // Running out of descriptors is classed the same at the read step as at resolve and connect.
    EXPECT_EQ(readFailure(asioerror::no_descriptors).kind, FailureKind::TooManyOpenFiles);
}

}  // namespace
}  // namespace mervosk::http
