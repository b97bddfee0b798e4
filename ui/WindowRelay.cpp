// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/WindowRelay.h"

#include <QThread>
#include <utility>

#include "ui/U_Main.h"

namespace mervosk::ui {

std::shared_ptr<WindowRelay> WindowRelay::create(TFrm_Main* window) {
    // deleteLater: the last owner may be a worker, and a QObject must die on its own thread.
    return std::shared_ptr<WindowRelay>(new WindowRelay(window), [](WindowRelay* relay) { relay->deleteLater(); });
}

WindowRelay::WindowRelay(TFrm_Main* window) : m_window(window) {}

bool WindowRelay::onGuiThread() const {
    return QThread::currentThread() == thread();
}

void WindowRelay::post(Call call) {
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (m_window) {
                call(*m_window);
            }
        },
        Qt::QueuedConnection);
}

void WindowRelay::runNow(const Call& call) {
    if (m_window) {
        call(*m_window);
    }
}

}  // namespace mervosk::ui
