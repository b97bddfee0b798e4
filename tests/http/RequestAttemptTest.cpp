// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/http/RequestAttempt.h"

namespace mervosk::http {
namespace {

using Stage = RequestAttempt::Stage;

// A failure at one stage of an attempt, and what must become of the request.
struct JudgementCase {
    const char* name;
    // How the request reaches the site: AbsoluteForm through an HTTP proxy, Tunnel through CONNECT
    // or SOCKS5, Direct with no proxy, as the table's comments group them.
    RouteWay way;
    bool kept;  // the attempt carries on with a connection kept from before
    // The stage the attempt has reached when the failure comes.
    Stage stage;
    FailureKind kind;
    bool lost;  // the peer closed or reset the connection
    // Expected blame, then whether the request should be sent again.
    Blame blame;
    bool resend;
};

// Printing only the name keeps failure messages to the row's name.
void PrintTo(const JudgementCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the attempt for one row: a kept connection is taken over with carryOn, which starts at
// Send, otherwise connect runs; reach then moves it forward.
RequestAttempt attemptAt(const JudgementCase& c) {
    // Every row starts from first(), the only kind of attempt allowed to carry on, so kept rows
    // can be built.
    RequestAttempt attempt = RequestAttempt::first();
    if (c.kept) {
        attempt.carryOn(c.way);
    } else {
        attempt.connect(c.way);
    }
    // Stages never go back, so a kept row naming a stage before Send would stay at Send; the
    // ASSERT in the test catches such a row before judging.
    attempt.reach(c.stage);
    return attempt;
}

class AttemptJudgement : public testing::TestWithParam<JudgementCase> {};

TEST_P(AttemptJudgement, SaysWhoseTheFailureIsAndWhetherTheRequestGoesAgain) {
    const JudgementCase& c = GetParam();
    // Built fresh for each row, so no stage carries over between rows.
    const RequestAttempt attempt = attemptAt(c);
    ASSERT_EQ(attempt.stage(), c.stage);
    // judge is called on a const attempt and returns a Verdict holding blame and resend.
    const Verdict verdict = attempt.judge(c.kind, c.lost);
    // Compared as int so a mismatch prints plain numbers.
    EXPECT_EQ(static_cast<int>(verdict.blame), static_cast<int>(c.blame));
    EXPECT_EQ(verdict.resend, c.resend);
}

// Short names keep each row readable; kNew and kKept fill `kept`, kLost and kNotLost fill `lost`.
constexpr RouteWay kAbsolute = RouteWay::AbsoluteForm;
constexpr RouteWay kTunnel = RouteWay::Tunnel;
constexpr RouteWay kDirect = RouteWay::Direct;
constexpr bool kNew = false;
constexpr bool kKept = true;
constexpr bool kLost = true;
constexpr bool kNotLost = false;
using enum FailureKind;

// In every row, resend is true exactly when blame is ProxyUnreachable, ProxyBrokeOff or
// KeptConnectionGone, and false for Site and ProxyAnswer. RowTimedOut is the site's at every stage
// and route. In absolute form, a close, reset or read failure while awaiting the head, or a bad
// status line, is the proxy's. A close once in Stage::Head is the site's. On a kept connection, a
// close or loss while sending or awaiting the head is KeptConnectionGone, while silence stays the
// site's.
INSTANTIATE_TEST_SUITE_P(
    Stages, AttemptJudgement,
    testing::Values(
        // An HTTP proxy in absolute form: the proxy's until the request is written, then a silence is the site's.
        JudgementCase{"AbsoluteProxyRefused", kAbsolute, kNew, Stage::Connect, ProxyRefused, kNotLost,
                      Blame::ProxyUnreachable, true},
        JudgementCase{"AbsoluteProxyConnectTimedOut", kAbsolute, kNew, Stage::Connect, ProxyTimedOut, kNotLost,
                      Blame::ProxyUnreachable, true},
        JudgementCase{"AbsoluteRowTimeWhileConnecting", kAbsolute, kNew, Stage::Connect, RowTimedOut, kNotLost,
                      Blame::Site, false},
        JudgementCase{"AbsoluteSendLost", kAbsolute, kNew, Stage::Send, SendLost, kLost, Blame::ProxyBrokeOff, true},
        JudgementCase{"AbsoluteSendFailed", kAbsolute, kNew, Stage::Send, SendFailed, kNotLost, Blame::ProxyBrokeOff,
                      true},
        JudgementCase{"AbsoluteSilenceIsTheSites", kAbsolute, kNew, Stage::AwaitHead, ReadTimedOut, kNotLost,
                      Blame::Site, false},
        JudgementCase{"AbsoluteRowTimeAwaitingTheHead", kAbsolute, kNew, Stage::AwaitHead, RowTimedOut, kNotLost,
                      Blame::Site, false},
        JudgementCase{"AbsoluteClosedBeforeAnyByte", kAbsolute, kNew, Stage::AwaitHead, ClosedBeforeHead, kNotLost,
                      Blame::ProxyBrokeOff, true},
        JudgementCase{"AbsoluteResetBeforeAnyByte", kAbsolute, kNew, Stage::AwaitHead, Reset, kLost,
                      Blame::ProxyBrokeOff, true},
        JudgementCase{"AbsoluteReadFailedBeforeAnyByte", kAbsolute, kNew, Stage::AwaitHead, ReadFailed, kNotLost,
                      Blame::ProxyBrokeOff, true},
        JudgementCase{"AbsoluteGarbage", kAbsolute, kNew, Stage::Head, BadStatusLine, kNotLost, Blame::ProxyBrokeOff,
                      true},
        JudgementCase{"AbsoluteClosedAfterTheStatusLine", kAbsolute, kNew, Stage::Head, ClosedBeforeHead, kNotLost,
                      Blame::Site, false},
        JudgementCase{"AbsoluteSilenceInsideTheHead", kAbsolute, kNew, Stage::Head, ReadTimedOut, kNotLost, Blame::Site,
                      false},
        JudgementCase{"AbsoluteClosedInsideTheBody", kAbsolute, kNew, Stage::Body, ClosedInsideChunkedBody, kNotLost,
                      Blame::Site, false},
        JudgementCase{"AbsoluteLoginRefused", kAbsolute, kNew, Stage::Body, ProxyAuthFailed, kNotLost,
                      Blame::ProxyAnswer, false},
        JudgementCase{"AbsoluteKeptFoundClosed", kAbsolute, kKept, Stage::AwaitHead, ClosedBeforeHead, kNotLost,
                      Blame::KeptConnectionGone, true},
        JudgementCase{"AbsoluteKeptLostWhileSending", kAbsolute, kKept, Stage::Send, SendLost, kLost,
                      Blame::KeptConnectionGone, true},
        JudgementCase{"AbsoluteKeptSilent", kAbsolute, kKept, Stage::AwaitHead, ReadTimedOut, kNotLost, Blame::Site,
                      false},
        JudgementCase{"AbsoluteKeptResetInsideTheHead", kAbsolute, kKept, Stage::Head, Reset, kLost, Blame::Site,
                      false},
        // CONNECT and SOCKS5: the proxy's until the tunnel stands, then everything as without a proxy.
        JudgementCase{"TunnelProxyRefused", kTunnel, kNew, Stage::Connect, ProxyRefused, kNotLost,
                      Blame::ProxyUnreachable, true},
        JudgementCase{"TunnelHostTooLongForSocks5", kTunnel, kNew, Stage::Connect, Socks5HostTooLong, kNotLost,
                      Blame::Site, false},
        JudgementCase{"TunnelProxyClosedTheHandshake", kTunnel, kNew, Stage::Tunnel, ProxyClosed, kNotLost,
                      Blame::ProxyUnreachable, true},
        JudgementCase{"TunnelProxySilentInTheHandshake", kTunnel, kNew, Stage::Tunnel, ProxyTimedOut, kNotLost,
                      Blame::ProxyUnreachable, true},
        JudgementCase{"TunnelProxyAnswerNotUnderstood", kTunnel, kNew, Stage::Tunnel, ProxyBadAnswer, kNotLost,
                      Blame::ProxyUnreachable, true},
        JudgementCase{"TunnelSocks5Refusal", kTunnel, kNew, Stage::Tunnel, Socks5Reply, kNotLost, Blame::ProxyAnswer,
                      false},
        JudgementCase{"TunnelConnectRefusal", kTunnel, kNew, Stage::Tunnel, ProxyConnectStatus, kNotLost,
                      Blame::ProxyAnswer, false},
        JudgementCase{"TunnelLoginRefused", kTunnel, kNew, Stage::Tunnel, ProxyAuthFailed, kNotLost, Blame::ProxyAnswer,
                      false},
        JudgementCase{"TunnelRowTime", kTunnel, kNew, Stage::Tunnel, RowTimedOut, kNotLost, Blame::Site, false},
        JudgementCase{"TunnelSiteTlsHandshake", kTunnel, kNew, Stage::Tls, TlsHandshake, kNotLost, Blame::Site, false},
        JudgementCase{"TunnelSendLost", kTunnel, kNew, Stage::Send, SendLost, kLost, Blame::Site, false},
        JudgementCase{"TunnelSilenceIsTheSites", kTunnel, kNew, Stage::AwaitHead, ReadTimedOut, kNotLost, Blame::Site,
                      false},
        JudgementCase{"TunnelClosedBeforeAnyByte", kTunnel, kNew, Stage::AwaitHead, ClosedBeforeHead, kNotLost,
                      Blame::Site, false},
        JudgementCase{"TunnelResetBeforeAnyByte", kTunnel, kNew, Stage::AwaitHead, Reset, kLost, Blame::Site, false},
        JudgementCase{"TunnelGarbageIsTheSites", kTunnel, kNew, Stage::Head, BadStatusLine, kNotLost, Blame::Site,
                      false},
        JudgementCase{"TunnelKeptFoundClosed", kTunnel, kKept, Stage::AwaitHead, ClosedBeforeHead, kNotLost,
                      Blame::KeptConnectionGone, true},
        // Straight to the site: the site's, but for a kept connection closed while it stood idle.
        JudgementCase{"DirectRefused", kDirect, kNew, Stage::Connect, Refused, kNotLost, Blame::Site, false},
        JudgementCase{"DirectConnectTimedOut", kDirect, kNew, Stage::Connect, ConnectTimedOut, kNotLost, Blame::Site,
                      false},
        JudgementCase{"DirectSilence", kDirect, kNew, Stage::AwaitHead, ReadTimedOut, kNotLost, Blame::Site, false},
        JudgementCase{"DirectClosedBeforeAnyByte", kDirect, kNew, Stage::AwaitHead, ClosedBeforeHead, kNotLost,
                      Blame::Site, false},
        JudgementCase{"DirectKeptLostWhileSending", kDirect, kKept, Stage::Send, SendLost, kLost,
                      Blame::KeptConnectionGone, true},
        JudgementCase{"DirectKeptResetBeforeAnyByte", kDirect, kKept, Stage::AwaitHead, Reset, kLost,
                      Blame::KeptConnectionGone, true},
        JudgementCase{"DirectKeptFoundClosed", kDirect, kKept, Stage::AwaitHead, ClosedBeforeHead, kNotLost,
                      Blame::KeptConnectionGone, true},
        JudgementCase{"DirectKeptSilent", kDirect, kKept, Stage::AwaitHead, ReadTimedOut, kNotLost, Blame::Site, false},
        JudgementCase{"DirectKeptRowTime", kDirect, kKept, Stage::AwaitHead, RowTimedOut, kNotLost, Blame::Site, false},
        JudgementCase{"DirectKeptClosedInsideTheHead", kDirect, kKept, Stage::Head, ClosedBeforeHead, kNotLost,
                      Blame::Site, false}),
    [](const testing::TestParamInfo<JudgementCase>& row) { return std::string(row.param.name); });

// Only an attempt made by first() may take over a kept connection; one made by again() reports
// that it may not.
TEST(AttemptStages, OnlyTheFirstAttemptMayCarryOnWithAKeptConnection) {
    EXPECT_TRUE(RequestAttempt::first().mayCarryOn());
    EXPECT_FALSE(RequestAttempt::again().mayCarryOn());
}

// carryOn skips Connect and starts at Send. A reset judged at Head is the site's, unlike
// DirectKeptResetBeforeAnyByte, where the same reset at AwaitHead is KeptConnectionGone.
TEST(AttemptStages, AKeptConnectionStartsAtSendingAndNoStageGoesBack) {
    RequestAttempt attempt = RequestAttempt::first();
    attempt.carryOn(RouteWay::AbsoluteForm);
    EXPECT_EQ(attempt.stage(), Stage::Send);
    EXPECT_TRUE(attempt.carriesOn());
    attempt.reach(Stage::Head);
    // Asking for an earlier stage after a later one is ignored.
    attempt.reach(Stage::AwaitHead);
    EXPECT_EQ(attempt.stage(), Stage::Head);
    // Once a byte of the answer came, a close is the site's even on a kept connection.
    EXPECT_EQ(attempt.judge(FailureKind::Reset, true), (Verdict{Blame::Site, false}));
}

}  // namespace
}  // namespace mervosk::http
