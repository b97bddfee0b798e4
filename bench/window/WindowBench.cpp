// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The main window under load: the time from start to a painted window (announcement pane included),
// then 100,000 result rows (5,000 with MERVOSK_BENCH_SMALL=1) reported by a worker as fast as it can,
// through the same path a run takes. Prints the GUI thread's longest stall and the memory per row.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/window/StallWatch.h"
#include "submission/RunHandle.h"
#include "tests/submission/TemplateDb.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/ScriptedServer.h"
#include "ui/MainRunWindow.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/WindowRelay.h"

namespace {

using Clock = std::chrono::steady_clock;

std::size_t heapInUse() {
    // glibc's mallinfo2: uordblks counts bytes in chunks handed out and hblkhd bytes in mmap'd
    // blocks, so large allocations count too.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        // The base filter returns false, so the paint still reaches the window.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Taken before QApplication is made, so the start-up time includes constructing it.
    const auto started = Clock::now();
    const bool small = std::getenv("MERVOSK_BENCH_SMALL") != nullptr;
    const int rows = small ? 5000 : 100000;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (geteuid() == 0) {
        // QtWebEngine will not start as root with its sandbox on.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // Must be set before QApplication exists for QtWebEngine to load.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);

    mervosk::testsupport::TempFolder folder;
    mervosk::submission::writeTemplateDb(folder / "db1.mdb", {});
    std::string home;
    {
        const mervosk::testsupport::ScriptedServer gone;
        home = gone.address() + ":" + std::to_string(gone.port());
    }
    mervosk::ui::TFrm_Main window(
        {QString::fromStdString(home), folder / "db1.mdb", mervosk::submission::RunSettings{}});
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    while (!firstPaint.painted) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();

    // Let the pane settle before measuring the rows.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Read after the window and pane have settled, so only the relay, the run objects and the rows
    // weigh in the per-row figure.
    const std::size_t heapBefore = heapInUse();
    auto relay = mervosk::ui::WindowRelay::create(&window);
    auto handle = std::make_shared<mervosk::submission::RunHandle>();
    auto runWindow = std::make_shared<mervosk::ui::MainRunWindow>(relay, handle);
    // The worker holds its own copy of runWindow, so the object lives as long as the thread uses
    // it.
    std::thread worker([runWindow, rows] {
        for (int i = 1; i <= rows; ++i) {
            runWindow->AddResultRow({i, "http://www.example.com/submit.php?site=example.org&n=" + std::to_string(i),
                                     i % 3 == 0 ? "失败" : "成功", i % 3 == 0 ? "HTTP 404" : ""});
            runWindow->SetProgressText("共条" + std::to_string(rows) + "记录，当前第" + std::to_string(i) + "条");
        }
    });

    mervosk::bench::StallWatch stalls;
    const auto rowsStarted = Clock::now();
    stalls.start();
    // The row count grows only as the GUI thread handles events, so the loop pumps them in 5 ms
    // slices until every row has arrived; StallWatch's ticks are handled here too.
    while (window.results().rowCount() < rows) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double rowsMs = std::chrono::duration<double, std::milli>(Clock::now() - rowsStarted).count();
    stalls.stop();
    worker.join();
    // Lets queued work finish before the heap is read again; 30,000,000 bytes more over 100,000
    // rows gives 300 bytes per row.
    QCoreApplication::processEvents();
    const double bytesPerRow = static_cast<double>(heapInUse() - heapBefore) / rows;

    std::printf("start to a painted window (announcement pane included): %.0f ms   (goal: under 1000 ms)\n", startMs);
    std::printf(
        "%d rows shown in %.0f ms; longest GUI stall %.1f ms, of which the GUI thread worked %.1f ms; "
        "longest work without a break %.1f ms   (goal: no stall over 50 ms)\n",
        rows, rowsMs, stalls.longestMs, stalls.longestBusyMs, stalls.longestWorkMs);
    std::printf("memory per row: %.0f bytes   (goal: under 300)\n", bytesPerRow);
    std::fflush(stdout);
    handle->abandon();
    // _Exit skips destructors and does not flush stdio, hence the flush above; the window is never
    // torn down.
    std::_Exit(0);
}
