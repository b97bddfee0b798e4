// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "platform/http/HttpError.h"
#include "platform/http/names/NameResolver.h"
#include "submission/SubmitRun.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/RunPreparation.h"
#include "tests/submission/RecordingWindow.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/OpenFileLimit.h"

namespace mervosk::submission {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::make_address;
using testsupport::Script;
using testsupport::ScriptedServer;

constexpr int kHosts = 2000;
// The usual desktop limit.
constexpr rlim_t kUsualLimit = 1024;
constexpr const char* kDomain = "example.com";

// The descriptors this process holds, the one that reads them left out; -1 when none is left to read them.
int openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        count += entry->d_name[0] == '.' ? 0 : 1;
    }
    ::closedir(dir);
    return count - 1;
}

void closeDescriptorsBut(const std::vector<int>& kept) {
    std::vector<int> open;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') {
                open.push_back(std::stoi(entry->d_name));
            }
        }
        ::closedir(dir);
    }
    for (const int fd : open) {
        if (fd > 2 && std::find(kept.begin(), kept.end(), fd) == kept.end()) {
            ::close(fd);  // the directory's own is gone already: closing it again does nothing
        }
    }
}

void lowerOpenFileLimit(rlim_t soft) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(soft, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// A process of its own for what runs under a lowered limit, so that the test's own limit stays and the servers'
// descriptors are not counted: forked before the test starts any thread, it waits for its input (a port, say),
// runs `body` with it and hands back what body says. Only the child's standard streams and its pipe stay open.
class LimitedChild {
public:
    explicit LimitedChild(const std::function<std::string(const std::string&)>& body) {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            throw std::runtime_error("no pipe for the child");
        }
        m_pid = ::fork();
        if (m_pid < 0) {
            throw std::runtime_error("no child");
        }
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            const std::string input = readAll(toChild[0]);
            closeDescriptorsBut({fromChild[1]});
            std::string said;
            try {
                said = body(input);
            } catch (const std::exception& e) {
                said = std::string("error: ") + e.what() + "\n";
            }
            writeAll(fromChild[1], said);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_input = toChild[1];
        m_output = fromChild[0];
    }
    ~LimitedChild() {
        if (m_input >= 0) {
            ::close(m_input);
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
        if (m_pid > 0) {
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    LimitedChild(const LimitedChild&) = delete;
    LimitedChild& operator=(const LimitedChild&) = delete;

    /// Gives the child `input` and waits for it to end; what it said.
    std::string finish(const std::string& input) {
        writeAll(m_input, input);
        ::close(std::exchange(m_input, -1));
        std::string said = readAll(m_output);
        ::close(std::exchange(m_output, -1));
        int status = 0;
        ::waitpid(std::exchange(m_pid, -1), &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            said += "child ended with status " + std::to_string(status) + "\n";
        }
        return said;
    }

private:
    static std::string readAll(int fd) {
        std::string all;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                all.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                return all;
            }
        }
    }
    static void writeAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && errno != EINTR) {
                return;
            }
        }
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

// What the descriptors this process holds are, e.g. "socket 512, anon_inode:[eventfd] 3, /tmp/x/db1.mdb 1".
std::string descriptorKinds() {
    std::map<std::string, int> kinds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            std::error_code ec;
            std::string target = std::filesystem::read_symlink(std::string("/proc/self/fd/") + entry->d_name, ec);
            ++kinds[target.substr(0, target.find(":["))];
        }
        ::closedir(dir);
    }
    std::string out;
    for (const auto& [kind, count] : kinds) {
        out.append(out.empty() ? "" : ", ").append(kind + " " + std::to_string(count));
    }
    return out;
}

// The most descriptors the process holds at once, and what they were, looked at on a thread of its own every half
// millisecond.
class DescriptorPeak {
public:
    DescriptorPeak() : m_thread([this] { watch(); }) {}
    ~DescriptorPeak() { stop(); }
    DescriptorPeak(const DescriptorPeak&) = delete;
    DescriptorPeak& operator=(const DescriptorPeak&) = delete;

    int stop() {
        m_stop.store(true);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_peak;
    }
    /// Only after stop().
    const std::string& kinds() const { return m_kinds; }

private:
    void watch() {
        while (!m_stop.load()) {
            const int now = openDescriptors();
            if (now > m_peak) {
                m_peak = now;
                m_kinds = descriptorKinds();
            }
            std::this_thread::sleep_for(500us);
        }
    }

    std::atomic<bool> m_stop{false};
    int m_peak = 0;  // the watching thread's until it is joined
    std::string m_kinds;
    std::thread m_thread;
};

// What the row of each host must come to.
enum class Fate { Linked, NotFound, Refused, Missing };

Fate fateOf(int host) {
    switch (host % 10) {
        case 7:
            return Fate::NotFound;
        case 8:
            return Fate::Refused;
        case 9:
            return Fate::Missing;
        default:
            return Fate::Linked;
    }
}

// Each host a name of its own; the name's zone says what the resolver below makes of it.
std::string hostName(int host) {
    const Fate fate = fateOf(host);
    const char* zone = fate == Fate::NotFound ? ".gone.test" : fate == Fate::Refused ? ".shut.test" : ".site.test";
    return "h" + std::to_string(host) + zone;
}

// ".site.test" names are the server's address, ".shut.test" ones a loopback address where nothing listens; any
// other name is not found. Never asks the machine's resolver.
class LoopbackNames : public http::NameResolver {
public:
    std::vector<boost::asio::ip::address> addressesOf(const std::string& host) override {
        if (host.ends_with(".site.test")) {
            return {make_address("127.0.0.1")};
        }
        if (host.ends_with(".shut.test")) {
            return {make_address("127.0.0.2")};
        }
        throw http::HttpError(http::FailureKind::HostNotFound);
    }
};

std::string linkedPage() {
    const std::string body = std::string("<html><body><a href=\"http://") + kDomain + "/\">x</a></body></html>";
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// How `row` differs from what its host did; empty when it does not.
std::string differenceOf(const ResultRow& row, bool checked) {
    const std::size_t number = row.url.find("://h");
    if (number == std::string::npos) {
        return "a row of no host";
    }
    const int host = std::stoi(row.url.substr(number + 4));
    const std::string shown = row.status + " \"" + row.reason + "\"";
    switch (fateOf(host)) {
        case Fate::Linked:
            if (row.status != kStatusSuccess) {
                return shown + " where the page came";
            }
            if (checked && (!row.link || row.link->kind != LinkVerdict::Kind::Link || row.link->robotsDisallowed)) {
                return "the page's link not found";
            }
            return {};
        case Fate::NotFound:
            return row.failure.kind == http::FailureKind::HostNotFound && row.cause == FailureCause::Template
                       ? std::string()
                       : shown + " where the host is not found";
        case Fate::Refused:
            return row.failure.kind == http::FailureKind::Refused && row.cause == FailureCause::Template
                       ? std::string()
                       : shown + " where the connection is refused";
        case Fate::Missing:
            return row.failure.kind == http::FailureKind::HttpStatus && row.failure.status == 404
                       ? std::string()
                       : shown + " where the page is missing";
    }
    return "no fate";
}

struct ManyHostsCase {
    const char* name;
    int jobs;
    bool checked;   ///< the page check and robots.txt
    bool recorded;  ///< the history
};

void PrintTo(const ManyHostsCase& c, std::ostream* os) {
    *os << c.name;
}

// One run over kHosts host names under the usual limit, in the child; says "peak N", "rows N", "history N" and a
// line for each row that came to something else than its host did.
std::string runOverManyHosts(const ManyHostsCase& c, std::uint16_t port, const std::filesystem::path& folder) {
    lowerOpenFileLimit(kUsualLimit);
    std::vector<std::optional<std::string>> templates;
    for (int host = 0; host < kHosts; ++host) {
        templates.push_back("http://" + hostName(host) + ":" + std::to_string(port) +
                            (fateOf(host) == Fate::Missing ? "/missing" : "/page"));
    }
    writeTemplateDb(folder / "db1.mdb", templates);
    auto window = std::make_shared<RecordingWindow>(kDomain);
    RunSetup setup(std::make_shared<TemplateStore>(folder / "db1.mdb"), window, std::make_shared<RunHandle>(),
                   RunSettings{.jobs = c.jobs, .timeoutMs = 20000, .checkLinks = c.checked, .checkRobots = c.checked});
    setup.resolver = std::make_shared<LoopbackNames>();
    std::ostringstream said;
    std::shared_ptr<history::HistoryWriter> writer;
    if (c.recorded) {
        writer = std::make_shared<history::HistoryWriter>(
            folder / "history.sqlite",
            [&said](const std::string& warning) { said << "history warning: " << warning << "\n"; });
    }
    history::prepareRun(setup, {writer, history::FrontEnd::Console, kDomain, std::nullopt});
    DescriptorPeak peak;
    SubmitRun(setup);
    if (writer) {
        writer->finish(std::chrono::steady_clock::now() + 10s);
    }
    said << "peak " << peak.stop() << "\n";
    said << "at the peak: " << peak.kinds() << "\n";
    const std::vector<ResultRow> rows = window->rows();
    said << "rows " << rows.size() << "\n";
    int differing = 0;
    for (const ResultRow& row : rows) {
        const std::string difference = differenceOf(row, c.checked);
        if (!difference.empty() && ++differing <= 10) {
            said << "row " << row.url << ": " << difference << "\n";
        }
    }
    said << "differing " << differing << "\n";
    if (c.recorded) {
        history::HistoryReader reader(folder / "history.sqlite");
        const std::vector<history::RecordedRun> runs = reader.runs();
        said << "history " << (runs.size() == 1 ? runs[0].rows : -1) << "\n";
    }
    return said.str();
}

// The figure after `name` in what the child said; -1 when it did not say it.
long long figure(const std::string& said, const std::string& name) {
    std::istringstream lines(said);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + " ", 0) == 0) {
            return std::stoll(line.substr(name.size() + 1));
        }
    }
    return -1;
}

class ManyHostsRun : public testing::TestWithParam<ManyHostsCase> {};

TEST_P(ManyHostsRun, EveryRowComesToWhatItsHostDidWithinTheDescriptorBound) {
    const ManyHostsCase& c = GetParam();
    testsupport::TempFolder folder;
    LimitedChild child([&](const std::string& port) {
        return runOverManyHosts(c, static_cast<std::uint16_t>(std::stoi(port)), folder.path());
    });
    // The server's end of every connection lives here.
    testsupport::raiseOpenFileLimit(static_cast<rlim_t>(4 * c.jobs + 1024));
    ScriptedServer server;
    server.setReplyFor("/page", Script::reply(linkedPage()));
    server.setReplyFor("/missing", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    server.setReplyFor("/robots.txt", Script::ok("User-agent: *\nDisallow: /private\n"));
    const std::string said = child.finish(std::to_string(server.port()));
    SCOPED_TRACE(said);
    EXPECT_EQ(figure(said, "rows"), kHosts);
    EXPECT_EQ(figure(said, "differing"), 0);
    if (c.recorded) {
        EXPECT_EQ(figure(said, "history"), kHosts);
    }
    const long long peak = figure(said, "peak");
    RecordProperty("peak", std::to_string(peak));
    EXPECT_GT(peak, 0);
    // A connection per worker, the kept idle ones (half a worker's worth) and the program's own.
    EXPECT_LE(peak, 3 * c.jobs / 2 + 64);
    EXPECT_EQ(said.find("error"), std::string::npos);
    EXPECT_EQ(said.find("warning"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManyHostsRun,
                         testing::Values(ManyHostsCase{"OneJob", 1, false, false},
                                         ManyHostsCase{"OneJobChecked", 1, true, false},
                                         ManyHostsCase{"OneJobRecorded", 1, false, true},
                                         ManyHostsCase{"OneJobCheckedAndRecorded", 1, true, true},
                                         ManyHostsCase{"SixtyFourJobs", 64, false, false},
                                         ManyHostsCase{"SixtyFourJobsChecked", 64, true, false},
                                         ManyHostsCase{"SixtyFourJobsRecorded", 64, false, true},
                                         ManyHostsCase{"SixtyFourJobsCheckedAndRecorded", 64, true, true},
                                         ManyHostsCase{"FiveHundredTwelveJobs", 512, false, false},
                                         ManyHostsCase{"FiveHundredTwelveJobsChecked", 512, true, false},
                                         ManyHostsCase{"FiveHundredTwelveJobsRecorded", 512, false, true},
                                         ManyHostsCase{"FiveHundredTwelveJobsCheckedAndRecorded", 512, true, true}),
                         [](const testing::TestParamInfo<ManyHostsCase>& p) { return std::string(p.param.name); });

// Rows whose request can have no descriptor, in the child: every descriptor under its limit taken before the run.
std::string runWithoutDescriptors(int jobs, std::uint16_t port) {
    constexpr int kRows = 6;
    std::vector<ListedTemplate> listed;
    for (int row = 0; row < kRows; ++row) {
        ListedTemplate entry;
        entry.text = "http://" + hostName(row) + ":" + std::to_string(port) + "/page";
        entry.address = entry.text;
        listed.push_back(std::move(entry));
    }
    auto window = std::make_shared<RecordingWindow>(kDomain);
    RunSetup setup(nullptr, window, std::make_shared<RunHandle>(), RunSettings{.jobs = jobs, .timeoutMs = 5000});
    setup.order = [listed](std::vector<ListedTemplate>& list) {
        list = listed;
        std::vector<std::size_t> positions(list.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            positions[i] = i;
        }
        return positions;
    };
    setup.resolver = std::make_shared<LoopbackNames>();
    lowerOpenFileLimit(64);
    std::vector<int> taken;
    for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO)) {
        taken.push_back(fd);
    }
    SubmitRun(setup);
    for (const int fd : taken) {
        ::close(fd);
    }
    std::ostringstream said;
    for (const ResultRow& row : window->rows()) {
        said << row.status << "\t" << row.reason << "\t" << static_cast<int>(row.cause) << "\n";
    }
    return said.str();
}

// The sanitizers' runtime opens a pipe of its own to tell whether memory can be read (their type checks do):
// with every descriptor taken, it reports a fault where there is none.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerRuntime = true;
#else
constexpr bool kSanitizerRuntime = false;
#endif
#define SKIP_UNDER_SANITIZERS()                                                             \
    if (kSanitizerRuntime) {                                                                \
        GTEST_SKIP() << "the sanitizers' runtime itself needs descriptors this test takes"; \
    }

class NoDescriptorRun : public testing::TestWithParam<int> {};

TEST_P(NoDescriptorRun, EveryRowIsTheSetupsFailureNeverTheTemplates) {
    SKIP_UNDER_SANITIZERS();
    const int jobs = GetParam();
    LimitedChild child([&](const std::string& port) {
        return runWithoutDescriptors(jobs, static_cast<std::uint16_t>(std::stoi(port)));
    });
    ScriptedServer server;
    server.setReplyFor("/page", Script::reply(linkedPage()));
    const std::string said = child.finish(std::to_string(server.port()));
    std::istringstream lines(said);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        EXPECT_EQ(line, std::string(kStatusFailure) + "\t打开的文件太多\t" +
                            std::to_string(static_cast<int>(FailureCause::Setup)));
    }
    EXPECT_EQ(rows, 6) << said;
    EXPECT_EQ(server.requests().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Jobs, NoDescriptorRun, testing::Values(1, 4));

TEST(NoDescriptorLookup, IsTheMachinesFailureThoughTheSystemSaysNotFound) {
    SKIP_UNDER_SANITIZERS();
    LimitedChild child([](const std::string&) {
        const std::shared_ptr<http::NameResolver> system = http::systemResolver();
        lowerOpenFileLimit(64);
        std::vector<int> taken;
        for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO)) {
            taken.push_back(fd);
        }
        std::string said;
        try {
            system->addressesOf("localhost");
            said = "found";
        } catch (const http::HttpError& e) {
            said = e.failure().kind == http::FailureKind::TooManyOpenFiles ? "no descriptor" : e.what();
        }
        for (const int fd : taken) {
            ::close(fd);
        }
        // With descriptors again, the same name is found.
        try {
            said += system->addressesOf("localhost").empty() ? ", then nothing" : ", then found";
        } catch (const http::HttpError& e) {
            said += std::string(", then ") + e.what();
        }
        return said;
    });
    EXPECT_EQ(child.finish(""), "no descriptor, then found");
}

}  // namespace
}  // namespace mervosk::submission
