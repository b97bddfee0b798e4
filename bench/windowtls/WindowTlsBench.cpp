// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// A run in the main window of 2,000 https templates (200 with MERVOSK_BENCH_SMALL=1) on a loopback TLS
// server with 16 jobs, its settings from a settings file, against the same run through
// mervosk-submit --https --jobs 16. Prints both wall times, best of three rounds taken in turns, their
// ratio, and the GUI thread's longest stall during the window's runs.
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/http/ChildProcess.h"
#include "bench/http/CpuClock.h"
#include "bench/window/StallWatch.h"
#include "platform/os/ExecutableDir.h"
#include "submission/RunSettings.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/tls/TlsServer.h"
#include "ui/MessageBoxes.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"

namespace fs = std::filesystem;
using mervosk::bench::ChildProcess;
using mervosk::bench::StallWatch;
using mervosk::bench::threadCpuMilliseconds;
using mervosk::ui::MessageBoxes;
using mervosk::ui::MessageBoxRequest;
using mervosk::ui::TFrm_Main;

namespace {

using Clock = std::chrono::steady_clock;

// Each front end runs this many times, taking turns, and the fastest run of each counts.
constexpr int kRounds = 3;
constexpr int kJobs = 16;
// 120 s per window round before it counts as having no completion notice.
constexpr int kRoundLimitMs = 120000;
// The window's best time may be at most 1.3 times the console's: 2.6 s against 2.0 s is exactly on
// the goal.
constexpr double kRatioGoal = 1.3;
constexpr double kStallGoalMs = 50;
const char* const kDomain = "bench.example";
// The status column of a successful row in the console tool's output, with the tabs around it.
const std::string kSuccess = "\t成功\t";

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run's outcome; a set fault makes benchmark stop, and seconds stays 0 when the window gave no
// notice.
struct Round {
    double seconds = 0;
    double guiCpuMs = 0;               // the window only: the GUI thread's processor time in the round
    std::optional<std::string> fault;  // what was wrong with the run itself
};

// Presses Submit and waits for the completion notice; the new rows must be the templates in run order,
// every one a success.
Round runInWindow(TFrm_Main& window, int templates, StallWatch& stalls) {
    Round round;
    // Rows from earlier rounds stay in the list, so this round's rows are those after before.
    const int before = window.results().rowCount();
    bool ended = false;
    Clock::time_point end;
    int rowsAtEnd = 0;
    std::optional<MessageBoxRequest> box;
    QEventLoop loop;
    // Only the first box ends the round: its time, the row count at that moment and the request
    // are kept; every box is closed so the window goes on, and the loop is left.
    MessageBoxes::setHandler([&](const MessageBoxRequest& request, const MessageBoxes::Closed& closed) {
        if (!ended) {
            end = Clock::now();
            ended = true;
            rowsAtEnd = window.results().rowCount();
            box = request;
        }
        closed();
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Also leaves the loop, with ended still false, if no box comes in time.
    limit.start(kRoundLimitMs);

    stalls.start();
    const double cpuBefore = threadCpuMilliseconds();
    const auto start = Clock::now();
    window.Button1->click();
    // The event loop runs the window's work and StallWatch's ticks until a box or the limit ends
    // it.
    loop.exec();
    round.guiCpuMs = threadCpuMilliseconds() - cpuBefore;
    stalls.stop();
    // The handler captures this function's locals by reference, so it is cleared before they go
    // out of scope.
    MessageBoxes::setHandler({});

    if (!ended) {
        round.fault = "no completion notice within " + std::to_string(kRoundLimitMs / 1000) + " s";
        return round;
    }
    round.seconds = std::chrono::duration<double>(end - start).count();
    // Checks in order and keeps only the first fault: an Information box is the completion notice,
    // then the row count, then the Submit button.
    if (box->icon != MessageBoxRequest::Icon::Information) {
        round.fault = "the window showed \"" + box->text.toStdString() + "\" instead of the completion notice";
    } else if (rowsAtEnd - before != templates) {
        round.fault = std::to_string(rowsAtEnd - before) + " rows for " + std::to_string(templates) + " templates";
    } else if (!window.Button1->isEnabled()) {
        round.fault = "Submit still disabled at the completion notice";
    }
    const auto& results = window.results();
    // Each new row must be numbered from 1 in run order and succeed; the loop stops at the first
    // fault and never reads past the rows present.
    for (int i = 0; i < templates && !round.fault && before + i < results.rowCount(); ++i) {
        const int position = before + i;
        const QString sequence =
            results.data(results.index(position, mervosk::ui::ResultListModel::SequenceColumn)).toString();
        if (sequence != QString::number(i + 1)) {
            round.fault = "row " + std::to_string(i + 1) + " is numbered " + sequence.toStdString();
        } else if (!results.succeeded(position)) {
            round.fault = "row " + std::to_string(i + 1) + " failed: " + results.reason(position).toStdString();
        }
    }
    return round;
}

// The same run through the console tool; its rows read from a pipe.
Round runInConsole(const fs::path& submit, const fs::path& caFile, const fs::path& db, int templates) {
    Round round;
    const auto start = Clock::now();
    // Same https, CA file, job count and database as the window gets from its settings file.
    ChildProcess child({submit.string(), "--https", "--ca-file", caFile.string(), "--jobs", std::to_string(kJobs),
                        "--db", db.string(), kDomain},
                       true, true);
    int rows = 0;
    // Reading ends at the first empty line returned.
    for (std::string line = child.readLine(); !line.empty(); line = child.readLine()) {
        ++rows;
        const std::string prefix = std::to_string(rows) + "\t";
        // For row 3 the prefix is "3\t"; the search for the next tab starts after it, past the
        // address, so the status field must follow that tab.
        const std::size_t status = line.find('\t', prefix.size());
        // Only the first bad row is recorded; later lines are still read and counted.
        if (!round.fault && (line.rfind(prefix, 0) != 0 || status == std::string::npos ||
                             line.compare(status, kSuccess.size(), kSuccess) != 0)) {
            round.fault = "row " + std::to_string(rows) + " is not a success in run order: " + line;
        }
    }
    const int exitStatus = child.wait().exitStatus;
    // The time includes waiting for the child to exit.
    round.seconds = secondsSince(start);
    // Later checks run only when no earlier fault was found, so the first reason wins.
    if (!round.fault && rows != templates) {
        round.fault = std::to_string(rows) + " rows for " + std::to_string(templates) + " templates";
    }
    if (!round.fault && exitStatus != 0) {
        round.fault = "mervosk-submit exited with status " + std::to_string(exitStatus);
    }
    return round;
}

std::string roundList(const std::vector<Round>& rounds) {
    std::string text;
    for (const Round& r : rounds) {
        char figure[32];
        // Rounds joined by single spaces with three decimals, as in "2.104 2.087 2.131".
        std::snprintf(figure, sizeof figure, "%s%.3f", text.empty() ? "" : " ", r.seconds);
        text += figure;
    }
    return text;
}

const Round& fastest(const std::vector<Round>& rounds) {
    // rounds must not be empty, or end() would be dereferenced; benchmark always passes kRounds
    // entries.
    return *std::min_element(rounds.begin(), rounds.end(),
                             [](const Round& a, const Round& b) { return a.seconds < b.seconds; });
}

int benchmark(int templates, bool small) {
    mervosk::testsupport::TempFolder folder;
    // Both front ends keep their runs in a history of the benchmark's own, not in the user's.
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    mervosk::testsupport::TestCertificates certificates(folder.path());
    const mervosk::testsupport::CertificateFiles certificate = certificates.issue("bench", "IP:127.0.0.1");
    const mervosk::testsupport::TlsServer server(certificate);
    std::vector<std::optional<std::string>> addresses;
    for (int i = 0; i < templates; ++i) {
        // One https address on the loopback server per template, 2000 in the full run.
        addresses.emplace_back(server.url("/t/" + std::to_string(i) + "?site=@#$@#$"));
    }
    const fs::path db = folder / "db1.mdb";
    mervosk::submission::writeTemplateDb(db, addresses);
    const fs::path settings = folder / "Mervosk.conf";
    // The window reads https, job count and CA file from this file, matching the console tool's
    // --https, --jobs and --ca-file.
    mervosk::testsupport::writeFileBytes(settings, "[submit]\nhttps=true\njobs=" + std::to_string(kJobs) +
                                                       "\ncaFile=" + certificates.caFile().string() + "\n");

    // The announcement pane asks a port nobody listens on: nothing leaves the machine.
    std::string home;
    {
        const mervosk::testsupport::TlsServer gone(certificate, true, false);
        home = "127.0.0.1:" + std::to_string(gone.port());
    }
    // Never deleted: the program ends with _Exit, as its web engine does not take well to being torn down.
    auto& window = *new TFrm_Main({QString::fromStdString(home), db, mervosk::submission::RunSettings{},
                                   QString::fromStdString(settings.string())});
    window.setEndProgram([] {});
    window.show();
    // The window gets the same domain the console tool is given as its last argument.
    window.edt1->setText(QString::fromUtf8(kDomain));
    // Let the window and its pane settle before the first run.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    // The console tool is looked for next to this program's own executable.
    const fs::path submit = mervosk::os::executableDir() / "mervosk-submit";
    // One watch for all window rounds: its maxima are never reset, so the printed stall is the
    // worst over the three runs.
    StallWatch stalls;
    std::vector<Round> inWindow;
    std::vector<Round> inConsole;
    // Window and console runs take turns within each round, so slow drift in the machine touches
    // both alike.
    for (int i = 0; i < kRounds; ++i) {
        inWindow.push_back(runInWindow(window, templates, stalls));
        inConsole.push_back(runInConsole(submit, certificates.caFile(), db, templates));
        // The first faulty run ends the benchmark with status 1, naming its front end and round;
        // the label comes from comparing addresses.
        for (const Round* r : {&inWindow.back(), &inConsole.back()}) {
            if (r->fault) {
                std::fprintf(stderr, "mervosk-bench-window-tls: %s run %d: %s\n",
                             r == &inWindow.back() ? "window" : "console", i + 1, r->fault->c_str());
                return 1;
            }
        }
    }

    const Round& windowBest = fastest(inWindow);
    const double windowSeconds = windowBest.seconds;
    const double consoleSeconds = fastest(inConsole).seconds;
    std::printf("%d https templates on a loopback TLS server, %d jobs, best of %d (rounds in seconds)\n", templates,
                kJobs, kRounds);
    std::printf("%-34s %8.3f s   (%s)\n", "window: Submit to completion notice", windowSeconds,
                roundList(inWindow).c_str());
    std::printf("%-34s %8.3f s   (%s)\n", "mervosk-submit --https --jobs 16", consoleSeconds,
                roundList(inConsole).c_str());
    // Only the full-size run is judged: MISSED is never printed when small.
    std::printf("window / console: %.2fx   (goal: within %.2fx)%s\n", windowSeconds / consoleSeconds, kRatioGoal,
                !small && windowSeconds / consoleSeconds > kRatioGoal ? "   MISSED" : "");
    std::printf(
        "longest GUI stall %.1f ms, of which the GUI thread worked %.1f ms and waited for a processor %.1f ms; "
        "longest work without a break %.1f ms   (goal: under %.0f ms)%s\n",
        stalls.longestMs, stalls.longestBusyMs, stalls.longestWaitingMs, stalls.longestWorkMs, kStallGoalMs,
        !small && stalls.longestMs >= kStallGoalMs ? "   MISSED" : "");
    std::string guiTimes;
    for (const Round& r : inWindow) {
        // Each round's GUI time is rounded to whole milliseconds by adding 0.5 before truncating.
        guiTimes += (guiTimes.empty() ? "" : " ") + std::to_string(static_cast<int>(r.guiCpuMs + 0.5));
    }
    // From the fastest window round: 400 ms of GUI time over 2000 templates is 200 us per row, and
    // over a 2 s run it is 20% of its time.
    std::printf(
        "GUI thread's processor time in the window's runs: %s ms; in the fastest %.0f us per row, %.0f%% of its "
        "time\n",
        guiTimes.c_str(), windowBest.guiCpuMs * 1e3 / templates, windowBest.guiCpuMs / (windowSeconds * 1e3) * 100);
    if (small) {
        std::printf(
            "(%d templates: start-up weighs in; the figures are not measured against the goals, set for 2000)\n",
            templates);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* smallSize = std::getenv("MERVOSK_BENCH_SMALL");
    // Only the exact value "1" selects the small size.
    const bool small = smallSize != nullptr && std::strcmp(smallSize, "1") == 0;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // Stays 1 if benchmark throws.
    int status = 1;
    try {
        status = benchmark(small ? 200 : 2000, small);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-bench-window-tls: %s\n", e.what());
    }
    std::fflush(stdout);
    // _Exit skips destructors, including those of objects benchmark left alive, and does not flush
    // stdio, hence the flush above.
    std::_Exit(status);
}
