// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/http/Cancellation.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "platform/http/RequestCancelled.h"
#include "platform/http/names/HostCache.h"
#include "platform/http/names/HostLookup.h"
#include "platform/http/names/NameResolver.h"
#include "tests/http/Attempt.h"
#include "tests/support/http/ScriptedServer.h"

namespace mervosk::http {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::address;
using boost::asio::ip::make_address;
using testsupport::Script;
using testsupport::ScriptedServer;

// Upper bound for waits that should end long before it.
constexpr auto kPromptly = 2s;

// The descriptors this process holds, the one that reads them left out.
int openDescriptors() {
    // Linux only: if /proc is absent this returns -1 both times, and the descriptor check below
    // then passes.
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        count += entry->d_name[0] == '.' ? 0 : 1;
    }
    ::closedir(dir);
    // The "." and ".." entries are skipped above; the one subtracted here is the descriptor
    // `opendir` itself holds.
    return count - 1;
}

// Waits for the cache's lookups under way to end by themselves.
bool settles(const HostCache& cache) {
    // Polls `underWay()` every millisecond until it reaches zero or `kPromptly` runs out.
    const auto until = std::chrono::steady_clock::now() + kPromptly;
    while (cache.underWay() > 0) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Answers from a table the test fills; a name may be held until the test lets it go, or fail a given number of
// times first. Counts every lookup. Never asks the machine's resolver.
class TableResolver : public NameResolver {
public:
    // Replaces any earlier entry, which also clears a hold. `failuresFirst` is how many lookups
    // throw before one answers.
    void answer(const std::string& host, std::vector<std::string> addresses, int failuresFirst = 0) {
        const std::lock_guard lock(m_mutex);
        m_table[host] = {std::move(addresses), failuresFirst, false};
    }
    // `operator[]` creates an empty entry for an unknown host, and a lookup of that host then
    // fails as not found.
    void hold(const std::string& host) {
        const std::lock_guard lock(m_mutex);
        m_table[host].held = true;
    }
    // One condition variable serves every host, so `notify_all` wakes all held lookups, and each
    // one rechecks its own host.
    void release(const std::string& host) {
        {
            const std::lock_guard lock(m_mutex);
            m_table[host].held = false;
        }
        m_changed.notify_all();
    }
    // Counts every call, including held and failed ones.
    int lookups(const std::string& host) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_counts.find(host);
        return found == m_counts.end() ? 0 : found->second;
    }

    // The count is raised before waiting, so a test can see that a lookup has begun while it is
    // still held. An empty list or pending failures throws HostNotFound; for an empty list
    // `failuresFirst` just goes negative. Unknown hosts get an empty entry and fail.
    std::vector<address> addressesOf(const std::string& host) override {
        std::unique_lock lock(m_mutex);
        ++m_counts[host];
        m_changed.wait(lock, [&] { return !m_table[host].held; });
        Entry& entry = m_table[host];
        if (entry.addresses.empty() || entry.failuresFirst > 0) {
            --entry.failuresFirst;
            throw HttpError(FailureKind::HostNotFound);
        }
        std::vector<address> found;
        for (const std::string& text : entry.addresses) {
            found.push_back(make_address(text));
        }
        return found;
    }

private:
    struct Entry {
        std::vector<std::string> addresses;
        int failuresFirst = 0;
        bool held = false;
    };
    // Mutable so that the const `lookups` can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Entry> m_table;
    std::map<std::string, int> m_counts;
};

// Every client made by `client()` shares `m_cache`, so a name resolved by one client is kept for
// all of them.
class HostCacheTest : public testing::Test {
protected:
    // A client of the run, as each worker has one; every response closes its connection, so that every request
    // connects (and would look its name up) anew.
    std::unique_ptr<HttpClient> client() {
        auto made = std::make_unique<HttpClient>();
        made->setReadTimeout(5000);
        made->setHostCache(m_cache);
        return made;
    }
    // The host is resolved only through the shared cache and the table resolver.
    static std::string url(const std::string& host, const ScriptedServer& server, const std::string& target = "/") {
        return "http://" + host + ":" + std::to_string(server.port()) + target;
    }
    // Connection: close makes every request open a new connection, and each new connection needs
    // the name again.
    static Script closing() {
        return Script::reply("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    }

    // Declared before `m_cache`; members are initialised in declaration order, and `m_cache` is
    // built from it.
    std::shared_ptr<TableResolver> m_resolver = std::make_shared<TableResolver>();
    std::shared_ptr<HostCache> m_cache = std::make_shared<HostCache>(m_resolver);
};

// Three rounds of three requests give nine fresh connections, yet each name is looked up only
// once. "B.Test" is answered from the "b.test" entry, so the case of a name is folded before the
// resolver is asked.
TEST_F(HostCacheTest, EachHostIsLookedUpOnceForAllClientsOfTheRun) {
    ScriptedServer server;
    server.setDefaultReply(closing());
    m_resolver->answer("a.test", {"127.0.0.1"});
    m_resolver->answer("b.test", {"127.0.0.1"});
    auto first = client();
    auto second = client();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(attemptGet(*first, url("a.test", server)), "ok");
        EXPECT_EQ(attemptGet(*second, url("a.test", server)), "ok");
        EXPECT_EQ(attemptGet(*second, url("B.Test", server)), "ok");
    }
    EXPECT_EQ(server.connectionCount(), 9u);
    EXPECT_EQ(m_resolver->lookups("a.test"), 1);
    EXPECT_EQ(m_resolver->lookups("b.test"), 1) << "names count without case";
}

struct OrderCase {
    const char* name;
    std::vector<std::string> answer;  ///< as the resolver gives it
    const char* outcome;
};

class AnswerOrderTest : public HostCacheTest, public testing::WithParamInterface<OrderCase> {};

// 127.0.0.1 answers; 127.0.0.2 takes the connection on the same port but never answers. Which one the request
// went to shows which address came first.
TEST_P(AnswerOrderTest, AddressesAreTriedInTheResolversOrder) {
    ScriptedServer server("127.0.0.1");
    boost::asio::io_context io;
    // The acceptor opens, binds and listens on the same port at 127.0.0.2. Connections there
    // complete, but nothing is ever read or written.
    boost::asio::ip::tcp::acceptor mute(io, {make_address("127.0.0.2"), server.port()});
    m_resolver->answer("site.test", GetParam().answer);
    auto made = client();
    // A short read timeout makes the mute-first row fail fast.
    made->setReadTimeout(300);
    EXPECT_EQ(attemptGet(*made, url("site.test", server)), GetParam().outcome);
    // In the mute-first row the server gets no request, so after the read times out the client
    // does not go on to 127.0.0.1.
    EXPECT_EQ(server.requests().size(), std::string(GetParam().outcome) == "ok" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerOrderTest,
                         testing::Values(OrderCase{"AnsweringAddressFirst", {"127.0.0.1", "127.0.0.2"}, "ok"},
                                         OrderCase{"MuteAddressFirst", {"127.0.0.2", "127.0.0.1"}, "read timed out"}),
                         [](const testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

// The first lookup throws and is not kept. The second succeeds and is kept, so the third, from
// another client, needs no lookup: two in all.
TEST_F(HostCacheTest, AFailedLookupIsAskedAgainByTheNextRequest) {
    ScriptedServer server;
    m_resolver->answer("flaky.test", {"127.0.0.1"}, 1);
    auto made = client();
    EXPECT_EQ(attemptGet(*made, url("flaky.test", server)), "host not found");
    EXPECT_EQ(attemptGet(*made, url("flaky.test", server)), "ok");
    EXPECT_EQ(attemptGet(*client(), url("flaky.test", server, "/b")), "ok");
    EXPECT_EQ(m_resolver->lookups("flaky.test"), 2) << "a found name is kept, a failed one is not";
}

// While slow.test is held, fast.test completes on this thread, and `wait_for` confirms the slow
// request is still waiting. After release, both slow requests succeed on a single lookup.
TEST_F(HostCacheTest, ASlowLookupHoldsOnlyTheRequestsForItsHost) {
    ScriptedServer server;
    m_resolver->answer("slow.test", {"127.0.0.1"});
    m_resolver->answer("fast.test", {"127.0.0.1"});
    m_resolver->hold("slow.test");
    auto slowClient = client();
    auto slow = std::async(std::launch::async, [&] { return attemptGet(*slowClient, url("slow.test", server)); });
    auto waitingClient = client();
    auto waiting =
        std::async(std::launch::async, [&] { return attemptGet(*waitingClient, url("slow.test", server, "/2")); });
    EXPECT_EQ(attemptGet(*client(), url("fast.test", server)), "ok");
    EXPECT_EQ(slow.wait_for(50ms), std::future_status::timeout);
    m_resolver->release("slow.test");
    EXPECT_EQ(slow.get(), "ok");
    EXPECT_EQ(waiting.get(), "ok");
    EXPECT_EQ(m_resolver->lookups("slow.test"), 1) << "the second request waited for the lookup under way";
}

// 300 held lookups are started directly through the cache. Descriptors may grow by at most 2, so a
// lookup under way holds no descriptor. Once released, each lookup gives its address. The empty
// "gone.test" entry fails, and `addresses()` throws.
TEST_F(HostCacheTest, LookupsHoldNoDescriptorAndOnlyTheAddressesStay) {
    constexpr int kHosts = 300;
    const auto name = [](int i) { return "h" + std::to_string(i) + ".test"; };
    for (int i = 0; i < kHosts; ++i) {
        m_resolver->answer(name(i), {"127.0.0.1"});
        m_resolver->hold(name(i));
    }
    m_resolver->answer("gone.test", {});
    const int before = openDescriptors();
    std::vector<std::shared_ptr<HostLookup>> underWay;
    for (int i = 0; i < kHosts; ++i) {
        underWay.push_back(m_cache->lookUp(name(i)));
    }
    EXPECT_EQ(m_cache->underWay(), static_cast<std::size_t>(kHosts));
    EXPECT_LE(openDescriptors(), before + 2) << "lookups under way hold descriptors";
    for (int i = 0; i < kHosts; ++i) {
        m_resolver->release(name(i));
    }
    for (const std::shared_ptr<HostLookup>& lookup : underWay) {
        ASSERT_TRUE(lookup->waitUntil(std::chrono::steady_clock::now() + kPromptly));
        EXPECT_EQ(lookup->addresses(), std::vector<address>{make_address("127.0.0.1")});
    }
    const std::shared_ptr<HostLookup> failed = m_cache->lookUp("gone.test");
    ASSERT_TRUE(failed->waitUntil(std::chrono::steady_clock::now() + kPromptly));
    EXPECT_THROW(failed->addresses(), HttpError);
    ASSERT_TRUE(settles(*m_cache)) << "lookups that ended are still kept";
    // The kept answers are given at once, without a lookup or a thread.
    const std::shared_ptr<HostLookup> again = m_cache->lookUp("H7.test");
    EXPECT_TRUE(again->done());
    EXPECT_EQ(again->addresses(), std::vector<address>{make_address("127.0.0.1")});
    EXPECT_EQ(m_resolver->lookups("h7.test"), 1);
    EXPECT_EQ(m_cache->underWay(), 0u);
    // The failure was not kept: the name is asked for again.
    m_resolver->answer("gone.test", {"127.0.0.1"});
    const std::shared_ptr<HostLookup> retried = m_cache->lookUp("gone.test");
    ASSERT_TRUE(retried->waitUntil(std::chrono::steady_clock::now() + kPromptly));
    EXPECT_EQ(retried->addresses(), std::vector<address>{make_address("127.0.0.1")});
    EXPECT_EQ(m_resolver->lookups("gone.test"), 2);
}

// Both calls return the same HostLookup object despite the different case. It is still waiting
// after 20 ms while held. After release, the test's own reference sees the answer, both addresses
// in the resolver's order, and the cache answers again without a new lookup.
TEST_F(HostCacheTest, WaitersHoldingALookupGetItsAnswerAfterTheCacheLetItGo) {
    m_resolver->answer("slow.test", {"127.0.0.1", "127.0.0.3"});
    m_resolver->hold("slow.test");
    const std::shared_ptr<HostLookup> first = m_cache->lookUp("slow.test");
    const std::shared_ptr<HostLookup> second = m_cache->lookUp("Slow.Test");
    EXPECT_EQ(first, second) << "one lookup for both";
    EXPECT_FALSE(first->waitUntil(std::chrono::steady_clock::now() + 20ms));
    m_resolver->release("slow.test");
    ASSERT_TRUE(settles(*m_cache));
    ASSERT_TRUE(first->done());
    const std::vector<address> both{make_address("127.0.0.1"), make_address("127.0.0.3")};
    EXPECT_EQ(first->addresses(), both);
    EXPECT_EQ(m_cache->lookUp("slow.test")->addresses(), both);
    EXPECT_EQ(m_resolver->lookups("slow.test"), 1);
}

// A 100 ms row limit ends the request while the lookup is held. The lookup stays under way, ends
// after the release and is kept, so the next request needs no new lookup.
TEST_F(HostCacheTest, ALookupLeftBehindByItsRequestEndsAndIsKept) {
    ScriptedServer server;
    m_resolver->answer("late.test", {"127.0.0.1"});
    m_resolver->hold("late.test");
    auto made = client();
    made->setRowTimeout(100);
    EXPECT_EQ(attemptGet(*made, url("late.test", server)), "whole request timed out");
    EXPECT_EQ(m_cache->underWay(), 1u);
    m_resolver->release("late.test");
    ASSERT_TRUE(settles(*m_cache)) << "the lookup nobody waits for any more still ends";
    made->setRowTimeout(0);
    EXPECT_EQ(attemptGet(*made, url("late.test", server)), "ok");
    EXPECT_EQ(m_resolver->lookups("late.test"), 1);
}

struct AbandonCase {
    const char* name;
    // Cancel through the Cancellation; otherwise a 200 ms row limit ends the request.
    bool cancel;  ///< a stop; otherwise the row's limit
    const char* outcome;
};

class AbandonedLookupTest : public HostCacheTest, public testing::WithParamInterface<AbandonCase> {};

// No server is started: the held lookup keeps the request from ever connecting. The cancellation
// is set in both cases but fired only in ByAStop.
TEST_P(AbandonedLookupTest, TheRequestEndsWhileTheLookupGoesOn) {
    m_resolver->answer("stuck.test", {"127.0.0.1"});
    m_resolver->hold("stuck.test");
    auto made = client();
    const auto cancellation = std::make_shared<Cancellation>();
    made->setCancellation(cancellation);
    if (!GetParam().cancel) {
        made->setRowTimeout(200);
    }
    auto outcome = std::async(std::launch::async, [&]() -> std::string {
        try {
            made->get("http://stuck.test/");
            return "ok";
        } catch (const RequestCancelled&) {
            return "cancelled";
        } catch (const HttpError& e) {
            return e.what();
        }
    });
    // Stops or times out only once the resolver has been entered, so the request is abandoned
    // while its lookup is blocked.
    while (m_resolver->lookups("stuck.test") == 0) {
        std::this_thread::sleep_for(1ms);
    }
    const auto stopped = std::chrono::steady_clock::now();
    if (GetParam().cancel) {
        cancellation->cancel();
    }
    ASSERT_EQ(outcome.wait_for(kPromptly), std::future_status::ready);
    // Time is measured from the stop, so the request must end without waiting for the lookup.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, kPromptly);
    EXPECT_EQ(outcome.get(), GetParam().outcome);
    // The lookup left behind ends by itself, touching nothing of the request.
    m_resolver->release("stuck.test");
}

INSTANTIATE_TEST_SUITE_P(Cases, AbandonedLookupTest,
                         testing::Values(AbandonCase{"ByAStop", true, "cancelled"},
                                         AbandonCase{"ByTheRowLimit", false, "whole request timed out"}),
                         [](const testing::TestParamInfo<AbandonCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::http
