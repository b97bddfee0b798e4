// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/ui/GuiTestMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/QtTranslations.h"
#include "ui/widgets/AccessibleFactory.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace mervosk::testsupport {

int runGuiTests(int argc, char** argv, const std::vector<std::function<QObject*()>>& makeTests,
                AccessibleStart accessibleStart) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifndef _WIN32
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
#endif
    // The windows keep their sizes in a folder of the tests' own, fresh for each run, never the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    ui::installQtTranslations(application);
    if (accessibleStart == AccessibleStart::AsTheProgram) {
        ui::installAccessibleFactory();  // as the program does at start-up
    }
    int failed = 0;
    for (const auto& make : makeTests) {
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}

}  // namespace mervosk::testsupport
