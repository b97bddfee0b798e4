// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/routes/ProxyList.h"

namespace mervosk::http {
namespace {

std::vector<Proxy> threeProxies() {
    return {parseProxy("http://a:1"), parseProxy("http://b:2"), parseProxy("socks5://c:3")};
}

TEST(ProxyRotation, EachTakeIsTheNextInTurn) {
    ProxyList list(threeProxies());
    std::vector<std::size_t> taken;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(*list.take());
    }
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 0, 1}));
}

TEST(ProxyRotation, SkipsThoseMarked) {
    ProxyList list(threeProxies());
    EXPECT_EQ(list.take({true, false, false}), 1u);
    EXPECT_EQ(list.take({true, false, false}), 2u);
    EXPECT_EQ(list.take({true, true, true}), std::nullopt);
}

TEST(ProxyRotation, ThirdMissInARowLeavesTheProxyOutAndSaysSoOnce) {
    std::vector<std::string> notices;
    ProxyList list(threeProxies(), [&](const Proxy& proxy, std::size_t stillInUse, ProxyList::Fault fault) {
        EXPECT_EQ(fault, ProxyList::Fault::Unreachable);
        notices.push_back(proxy.display() + " " + std::to_string(stillInUse));
    });
    list.unreachable(1);
    list.unreachable(1);
    EXPECT_FALSE(list.isLeftOut(1));
    list.unreachable(1);
    EXPECT_TRUE(list.isLeftOut(1));
    list.unreachable(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"http://b:2 2"}));
    std::vector<std::size_t> taken;
    for (int i = 0; i < 4; ++i) {
        taken.push_back(*list.take());
    }
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 2, 0, 2}));
}

TEST(ProxyRotation, AReachedProxyStartsCountingAgain) {
    ProxyList list(threeProxies());
    list.unreachable(0);
    list.unreachable(0);
    list.reached(0);
    list.unreachable(0);
    list.unreachable(0);
    EXPECT_FALSE(list.isLeftOut(0));
}

// Breaking off requests and failing to connect are counted apart, each in its own row, and the notice says which.
TEST(ProxyRotation, ThirdBreakOffInARowLeavesTheProxyOutAsBrokenOff) {
    std::vector<std::string> notices;
    ProxyList list(threeProxies(), [&](const Proxy& proxy, std::size_t stillInUse, ProxyList::Fault fault) {
        notices.push_back(proxy.display() + " " + std::to_string(stillInUse) +
                          (fault == ProxyList::Fault::BrokeOff ? " broke off" : " unreachable"));
    });
    list.brokeOff(0);
    list.unreachable(0);
    list.brokeOff(0);
    list.unreachable(0);
    EXPECT_FALSE(list.isLeftOut(0));
    list.brokeOff(0);
    EXPECT_TRUE(list.isLeftOut(0));
    list.unreachable(0);
    EXPECT_EQ(notices, (std::vector<std::string>{"http://a:1 2 broke off"}));
}

// Taking the connection shows that the proxy can be reached, not that it carries requests; an answer shows both.
TEST(ProxyRotation, AConnectionTakenRestartsOnlyTheCountOfFailuresToConnect) {
    ProxyList list(threeProxies());
    list.unreachable(1);
    list.unreachable(1);
    list.brokeOff(1);
    list.brokeOff(1);
    list.connected(1);
    list.unreachable(1);
    list.unreachable(1);
    EXPECT_FALSE(list.isLeftOut(1));
    list.brokeOff(1);
    EXPECT_TRUE(list.isLeftOut(1));

    list.brokeOff(2);
    list.brokeOff(2);
    list.reached(2);
    list.brokeOff(2);
    list.brokeOff(2);
    EXPECT_FALSE(list.isLeftOut(2));
}

TEST(ProxyRotation, NoneIsLeftOnceAllAreLeftOut) {
    ProxyList list({parseProxy("http://a:1")});
    for (int i = 0; i < ProxyList::kUnreachableLimit; ++i) {
        list.unreachable(0);
    }
    EXPECT_EQ(list.take(), std::nullopt);
}

TEST(ProxyRotation, ManyThreadsShareTheTurnAndTheNoticeFiresOnce) {
    std::atomic<int> notices{0};
    ProxyList list(threeProxies(), [&](const Proxy&, std::size_t, ProxyList::Fault) { ++notices; });
    std::vector<std::atomic<int>> counts(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                ++counts[*list.take()];
                list.unreachable(2);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(notices.load(), 1);
    EXPECT_TRUE(list.isLeftOut(2));
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 2400);
    // In turn: the two that stay share the work evenly, whatever the threads' timing.
    EXPECT_LE(std::abs(counts[0] - counts[1]), 1 + counts[2].load());
}

}  // namespace
}  // namespace mervosk::http
