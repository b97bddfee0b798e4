// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/WindowRelay.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <stdexcept>
#include <utility>

#include "ui/U_Main.h"

namespace mervosk::ui {
namespace {

// The longest the GUI thread spends on a worker's calls before it looks at its own events again.
constexpr qint64 kSliceMs = 8;

}  // namespace

std::shared_ptr<WindowRelay> WindowRelay::create(TFrm_Main* window) {
    // deleteLater: the last owner may be a worker, and a QObject must die on its own thread.
    std::shared_ptr<WindowRelay> relay(new WindowRelay(window), [](WindowRelay* made) { made->deleteLater(); });
    WindowRelay* raw = relay.get();
    raw->setDomainText(window->edt1->text().toStdString());
    // Both run on the GUI thread the moment the text changes or the window goes.
    QObject::connect(window->edt1, &QLineEdit::textChanged, raw,
                     [raw](const QString& text) { raw->setDomainText(text.toStdString()); });
    QObject::connect(window, &QObject::destroyed, raw, [raw] { raw->setDomainText(std::nullopt); });
    return relay;
}

void WindowRelay::setDomainText(std::optional<std::string> text) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_domainText = std::move(text);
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
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        Call call;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_calls.empty()) {
                m_drainQueued = false;
                return;
            }
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        if (m_window) {
            call(*m_window);
        }
        if (slice.elapsed() >= kSliceMs) {
            // Let painting and input have their turn; the rest follows in the next slice.
            QMetaObject::invokeMethod(this, &WindowRelay::drain, Qt::QueuedConnection);
            return;
        }
    }
}

void WindowRelay::runNow(const Call& call) {
    if (m_window) {
        call(*m_window);
    }
}

}  // namespace mervosk::ui
