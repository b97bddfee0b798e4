// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The download window in a program of its own, for tests of how the program ends:
//   update_download_host PUBLIC_HEX ADDRESS [--cancel-on-progress | --cancel-on-file NAME]
// It hands ADDRESS over as the announcement check does, runs the event loop and then ends the process
// without waiting for any worker, destroying the download window first.
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/crypto/PublicKey.h"
#include "update/U_download.h"

namespace {

class MainWindowStandIn : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        std::fputs("main window closed\n", stderr);
        QWidget::closeEvent(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: update_download_host PUBLIC_HEX ADDRESS [--cancel-on-progress | --cancel-on-file NAME]\n",
                   stderr);
        return 2;
    }
    const bool cancelOnProgress = argc > 3 && std::strcmp(argv[3], "--cancel-on-progress") == 0;
    const char* cancelFile = argc > 4 && std::strcmp(argv[3], "--cancel-on-file") == 0 ? argv[4] : nullptr;
    QApplication app(argc, argv);
    MainWindowStandIn mainWindow;
    mainWindow.show();
    Frm_download = new mervosk::update::TFrm_download(mervosk::crypto::parsePublicKeyHex(argv[1]));
    if (cancelOnProgress) {
        QObject::connect(Frm_download->pb1, &QProgressBar::valueChanged, [](int position) {
            if (position > 0) {
                std::fputs("cancel\n", stderr);
                Frm_download->btn1->click();
            }
        });
    }
    QTimer watch;
    if (cancelFile != nullptr) {
        // The test tells the user's moment to press Cancel by creating the file.
        QObject::connect(&watch, &QTimer::timeout, [cancelFile] {
            if (QFileInfo::exists(cancelFile)) {
                std::fputs("cancel\n", stderr);
                Frm_download->btn1->click();
            }
        });
        watch.start(10);
    }
    Frm_download->show();
    Frm_download->edt1->setText(QString::fromLocal8Bit(argv[2]));
    Frm_download->btn2->click();
    mainWindow.hide();
    const int code = app.exec();
    delete Frm_download;
    Frm_download = nullptr;
    std::fflush(nullptr);
    std::_Exit(code);
}
