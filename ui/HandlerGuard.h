// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <exception>

#include "ui/MessageBoxes.h"

namespace mervosk::ui {

/// Runs a window handler; an error escaping it is shown in the standard error box and the program goes
/// on. Nothing is thrown into the event loop.
template <typename Body>
void runHandler(QWidget* owner, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        MessageBoxes::showError(owner, QString::fromUtf8(e.what()));
    } catch (...) {
        MessageBoxes::showError(owner, QStringLiteral("未知错误"));
    }
}

}  // namespace mervosk::ui
