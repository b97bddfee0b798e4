// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "app/MervoskApplication.h"

#include <exception>

#include "config/BuildConfig.h"
#include "ui/MessageBoxes.h"

namespace mervosk::app {

MervoskApplication::MervoskApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: on Linux it would be added to every caption, "提示" included.
    setApplicationName(QStringLiteral("mervosk"));
    setApplicationVersion(QString::fromUtf8(config::kCurrentVersion));
    // Closing the main window ends the program even while a completion notice is still open.
    setQuitOnLastWindowClosed(false);
}

bool MervoskApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ui::MessageBoxes::showError(nullptr, QString::fromUtf8(e.what()));
    } catch (...) {
        ui::MessageBoxes::showError(nullptr, QStringLiteral("未知错误"));
    }
    return false;
}

}  // namespace mervosk::app
