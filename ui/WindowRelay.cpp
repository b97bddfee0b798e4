// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/WindowRelay.h"

#include <QThread>
#include <stdexcept>
#include <utility>

#include "ui/U_Main.h"

namespace mervosk::ui {

std::shared_ptr<WindowRelay> WindowRelay::create(TFrm_Main* window) {
    // deleteLater: the last owner may be a worker, and a QObject must die on its own thread.
    std::shared_ptr<WindowRelay> relay(new WindowRelay(window), [](WindowRelay* made) { made->deleteLater(); });
    WindowRelay* raw = relay.get();
    // On the GUI thread, the moment the window goes.
    QObject::connect(window, &QObject::destroyed, raw, [raw] { raw->windowGone(); });
    return relay;
}

void WindowRelay::setDomainText(std::string text) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_domainText) {
        m_domainText = std::move(text);
    }
}

void WindowRelay::windowGone() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_domainText.reset();
}

std::string WindowRelay::domainText() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_domainText) {
        throw std::runtime_error("the window is gone");
    }
    return *m_domainText;
}

WindowRelay::WindowRelay(TFrm_Main* window) : m_window(window) {}

bool WindowRelay::onGuiThread() const {
    return QThread::currentThread() == thread();
}

void WindowRelay::post(Call call) {
    bool queueDrain = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        queueDrain = !std::exchange(m_drainQueued, true);
    }
    if (queueDrain) {
        QMetaObject::invokeMethod(this, &WindowRelay::drain, Qt::QueuedConnection);
    }
}

void WindowRelay::drain() {
    std::deque<Call> batch;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_calls);
    }
    for (Call& call : batch) {
        if (m_window) {
            call(*m_window);
        }
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_calls.empty()) {
            m_drainQueued = false;
            return;
        }
    }
    // Calls posted meanwhile come after the events already waiting: painting and input have their turn.
    QMetaObject::invokeMethod(this, &WindowRelay::drain, Qt::QueuedConnection);
}

void WindowRelay::runNow(const Call& call) {
    if (m_window) {
        call(*m_window);
    }
}

}  // namespace mervosk::ui
