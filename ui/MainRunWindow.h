// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <future>
#include <memory>

#include "submission/RunHandle.h"
#include "submission/RunWindow.h"
#include "ui/WindowRelay.h"

namespace mervosk::ui {

/// What one run sees of the main window. Called on the GUI thread, a call is carried out at once;
/// called from the run's thread, it is carried out on the GUI thread in the order issued, and dropped
/// there if the run has been abandoned meanwhile. Reading the domain takes the text the relay holds, which
/// follows every edit; only the completion notice makes the worker wait, and that wait ends as soon as the
/// run is abandoned or the window is gone.
class MainRunWindow : public submission::RunWindow {
public:
    MainRunWindow(std::shared_ptr<WindowRelay> relay, std::shared_ptr<const submission::RunHandle> handle);

    std::string domainText() override;
    void AddResultRow(const submission::ResultRow& row) override;
    void SetProgressText(const std::string& text) override;
    void setSubmitEnabled(bool enabled) override;
    void showCompletionNotice(const std::string& text) override;
    void showStoreError(const std::string& message) override;
    void showInformation(const std::string& text, const std::string& caption) override;
    void showPlainMessage(const std::string& text) override;

private:
    void carryOut(WindowRelay::Call call);
    /// Waits for the completion notice to close; throws once the run is abandoned or the window is gone.
    void waitFor(std::future<void>& answer) const;

    std::shared_ptr<WindowRelay> m_relay;
    std::shared_ptr<const submission::RunHandle> m_handle;
};

}  // namespace mervosk::ui
