// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/MainRunWindow.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "ui/MessageBoxes.h"
#include "ui/U_Main.h"

namespace mervosk::ui {
namespace {

// How often a waiting worker looks whether its run has been abandoned.
constexpr std::chrono::milliseconds kAbandonPoll{20};

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

MainRunWindow::MainRunWindow(std::shared_ptr<WindowRelay> relay, std::shared_ptr<const submission::RunHandle> handle)
    : m_relay(std::move(relay)), m_handle(std::move(handle)) {}

void MainRunWindow::carryOut(WindowRelay::Call call) {
    if (m_relay->onGuiThread()) {
        m_relay->runNow(call);
        return;
    }
    m_relay->post([handle = m_handle, call = std::move(call)](TFrm_Main& window) {
        // Calls already queued when the run was abandoned must not reach the window either.
        if (!handle->isAbandoned()) {
            call(window);
        }
    });
}

void MainRunWindow::waitFor(std::future<void>& answer) const {
    while (answer.wait_for(kAbandonPoll) != std::future_status::ready) {
        if (m_handle->isAbandoned()) {
            throw std::runtime_error("run abandoned");
        }
    }
    // A call dropped unanswered (the window is gone) leaves a broken promise, which throws here.
    return answer.get();
}

std::string MainRunWindow::domainText() {
    if (m_handle->isAbandoned()) {
        throw std::runtime_error("run abandoned");
    }
    return m_relay->domainText();
}

void MainRunWindow::AddResultRow(const submission::ResultRow& row) {
    carryOut([row](TFrm_Main& window) { window.AddResultRow(row); });
}

void MainRunWindow::SetProgressText(const std::string& text) {
    carryOut([text = qt(text)](TFrm_Main& window) { window.SetProgressText(text); });
}

void MainRunWindow::setSubmitEnabled(bool enabled) {
    carryOut([enabled](TFrm_Main& window) { window.setSubmitEnabled(enabled); });
}

void MainRunWindow::showCompletionNotice(const std::string& text) {
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> closed = promise->get_future();
    carryOut([promise, text = qt(text)](TFrm_Main& window) {
        window.showCompletionNotice(text, [promise] { promise->set_value(); });
    });
    if (m_relay->onGuiThread()) {
        return;  // the GUI thread never waits for a box of its own
    }
    waitFor(closed);
}

void MainRunWindow::showStoreError(const std::string& message) {
    carryOut([message = qt(message)](TFrm_Main& window) { window.showStoreError(message); });
}

void MainRunWindow::showInformation(const std::string& text, const std::string& caption) {
    carryOut([text = qt(text), caption = qt(caption)](TFrm_Main& window) {
        MessageBoxes::showModal({MessageBoxRequest::Icon::Information, &window, caption, text});
    });
}

void MainRunWindow::showPlainMessage(const std::string& text) {
    carryOut([text = qt(text)](TFrm_Main& window) { window.showPlainMessage(text); });
}

}  // namespace mervosk::ui
