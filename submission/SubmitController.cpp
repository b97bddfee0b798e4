// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/SubmitController.h"

#include <exception>
#include <thread>
#include <utility>

#include "submission/RunTexts.h"
#include "submission/SubmitRun.h"

namespace mervosk::submission {

SubmitController::SubmitController(std::shared_ptr<TemplateStore> store, std::shared_ptr<RunWindow> window,
                                   ThreadStarter startThread)
    : m_store(std::move(store)), m_window(std::move(window)), m_startThread(std::move(startThread)) {}

void SubmitController::detachedThread(std::function<void()> body) {
    std::thread(std::move(body)).detach();
}

void SubmitController::Button1Click() {
    submitInOrder({});
}

void SubmitController::submitInOrder(TemplateOrder order) {
    // A text of spaces is a domain; only no text at all is refused.
    if (m_window->domainText().empty()) {
        m_window->showInformation(kEmptyDomainMessage, kInformationCaption);
        return;
    }
    m_window->setSubmitEnabled(false);
    auto handle = std::make_shared<RunHandle>();
    auto runWindow = m_runWindowFactory ? m_runWindowFactory(handle) : m_window;
    RunSetup setup{m_store, std::move(runWindow), std::move(handle), m_settings};
    setup.order = std::move(order);
    if (m_runPreparer) {
        try {
            m_runPreparer(setup);
        } catch (...) {
            // What it adds (the history, above all) never stops a run.
        }
    }
    try {
        m_startThread([setup] { SubmitRun(setup); });
    } catch (const std::exception&) {
        m_window->showPlainMessage(kThreadStartFailedMessage);
        return;
    }
    m_submitThread = setup.handle;
}

void SubmitController::FormClose() {
    if (m_submitThread) {
        m_submitThread->abandon();
    }
}

void SubmitController::stopRun() {
    if (!m_submitThread || m_submitThread->isAbandoned()) {
        return;
    }
    m_submitThread->abandon();
    // The stopped run may still be inside its template list until its request under way ends.
    m_store = m_store->freshCopy();
    m_window->setSubmitEnabled(true);
}

}  // namespace mervosk::submission
