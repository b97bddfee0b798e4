// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "app/ProgramStart.h"

#include <QCoreApplication>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/MervoskApplication.h"
#include "app/WebEngineSandbox.h"
#include "platform/os/OpenFileLimit.h"
#include "submission/RunSettings.h"
#include "submission/history/HistoryWriter.h"
#include "ui/MessageBoxes.h"
#include "ui/QtTranslations.h"
#include "ui/widgets/AccessibleFactory.h"
#include "update/AnnouncementCheck.h"
#include "update/U_download.h"

namespace mervosk::app {

void runProgram(int argc, char** argv, const ui::MainWindowSettings& settings, const Started& started) {
    disableWebEngineSandboxForRoot();
    // Any run the settings allow, with room for what else the machine holds open; a run keeps within the usual
    // limit anyway.
    os::raiseOpenFileLimit(os::openFilesForJobs(submission::kMaxJobs));
    // The announcement pane shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MervoskApplication application(argc, argv);
    ui::installQtTranslations(application);
    // Before any window: screen readers read the window's own controls as what they are from the start.
    ui::installAccessibleFactory();

    Frm_Main = new ui::TFrm_Main(settings);
    Frm_download = new update::TFrm_download();
    auto* check = new update::AnnouncementCheck(
        Frm_Main, Frm_Main->wb1->page(), Frm_download,
        [](QWidget* owner, const QString& text) {
            ui::MessageBoxes::showModal(
                {ui::MessageBoxRequest::Icon::Information, owner, QStringLiteral("发现新版本"), text});
        },
        Frm_Main);
    Frm_Main->setAnnouncementCheck([check] { check->run(); });

    Frm_Main->show();
    if (started) {
        started(*Frm_Main);
    }
    const int status = application.exec();

    // The rows the history has queued are written first, within the end's patience whatever holds the file;
    // a run cut short is kept as stopped.
    Frm_Main->finishHistory(std::chrono::steady_clock::now() + history::HistoryWriter::kEndPatience);
    // Workers may still be blocked on a silent server: end now rather than wait for them.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace mervosk::app
