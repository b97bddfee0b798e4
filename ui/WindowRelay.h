// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mervosk::ui {

class TFrm_Main;

/// Carries calls from any thread to the main window on the GUI thread, in the order they are posted.
/// The GUI thread takes them a batch at a time: the calls queued when it comes to them; those posted
/// meanwhile wait until the window's own events have had their turn. Workers hold the relay by shared
/// pointer, so it outlives them even when the window is gone; the last owner releases it on the GUI
/// thread. It also holds the domain's text as the window tells it, so that a run reading it for every
/// template never waits for the GUI thread.
class WindowRelay : public QObject {
    Q_OBJECT

public:
    using Call = std::function<void(TFrm_Main& window)>;

    /// Made on the GUI thread.
    static std::shared_ptr<WindowRelay> create(TFrm_Main* window);

    bool onGuiThread() const;
    /// Queues `call`; it runs on the GUI thread unless the window is gone by then, in which case it is
    /// dropped (and destroyed) without running.
    void post(Call call);
    /// Runs `call` at once; only on the GUI thread.
    void runNow(const Call& call);
    /// The domain's text as the window last told it, from any thread, without waiting for the GUI
    /// thread. Throws std::runtime_error once the window is gone.
    std::string domainText() const;
    /// Told by the window whenever the domain's text changes.
    void setDomainText(std::string text);

private:
    explicit WindowRelay(TFrm_Main* window);
    void drain();
    void windowGone();

    QPointer<TFrm_Main> m_window;

    // Guards only the hand-over between threads; no call runs while it is held.
    mutable std::mutex m_mutex;
    std::deque<Call> m_calls;
    bool m_drainQueued = false;
    std::optional<std::string> m_domainText = std::string();  ///< none once the window is gone
};

}  // namespace mervosk::ui
