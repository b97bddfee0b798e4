// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <boost/asio/error.hpp>

#include "platform/http/SocketErrors.h"

namespace mervosk::http {
namespace {

namespace asioerror = boost::asio::error;

struct ErrorCase {
    const char* name;
    boost::system::error_code error;
    std::string resolve;
    std::string connect;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SocketErrorReason : public testing::TestWithParam<ErrorCase> {};

TEST_P(SocketErrorReason, IsShortAndClear) {
    EXPECT_EQ(resolveFailureReason(GetParam().error), GetParam().resolve);
    EXPECT_EQ(connectFailureReason(GetParam().error), GetParam().connect);
}

// Name resolution is not exercised on the wire: tests resolve no name but localhost.
INSTANTIATE_TEST_SUITE_P(
    Errors, SocketErrorReason,
    testing::Values(
        ErrorCase{"HostNotFound", asioerror::host_not_found, "host not found",
                  "connect failed: " + boost::system::error_code(asioerror::host_not_found).message()},
        ErrorCase{"NoAddress", asioerror::no_data, "host not found",
                  "connect failed: " + boost::system::error_code(asioerror::no_data).message()},
        ErrorCase{"NameServerDown", asioerror::host_not_found_try_again, "host not found (name server not reachable)",
                  "connect failed: " + boost::system::error_code(asioerror::host_not_found_try_again).message()},
        ErrorCase{"Refused", asioerror::connection_refused,
                  "host not found: " + boost::system::error_code(asioerror::connection_refused).message(),
                  "connection refused"},
        ErrorCase{"NetworkUnreachable", asioerror::network_unreachable,
                  "host not found: " + boost::system::error_code(asioerror::network_unreachable).message(),
                  "network unreachable"},
        ErrorCase{"TimedOutByTheSystem", asioerror::timed_out,
                  "host not found: " + boost::system::error_code(asioerror::timed_out).message(), "connect timed out"}),
    [](const testing::TestParamInfo<ErrorCase>& row) { return row.param.name; });

TEST(SocketErrors, ResetAndBrokenPipeMeanTheConnectionWasLost) {
    EXPECT_TRUE(isConnectionLost(asioerror::connection_reset));
    EXPECT_TRUE(isConnectionLost(asioerror::broken_pipe));
    EXPECT_FALSE(isConnectionLost(asioerror::timed_out));
    EXPECT_FALSE(isConnectionLost(asioerror::eof));
    EXPECT_EQ(readFailureReason(asioerror::connection_reset), "connection reset");
}

}  // namespace
}  // namespace mervosk::http
