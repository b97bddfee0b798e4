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
/// The GUI thread takes them in slices of a few milliseconds, so that a worker reporting faster than the
/// window can show never freezes it. Workers hold the relay by shared pointer, so it outlives them even
/// when the window is gone; the last owner releases it on the GUI thread. It also hands the domain's text
/// over, so that a run reading it for every template never waits for the GUI thread.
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
    /// The domain edit box's text as it is now, from any thread, without waiting for the GUI thread:
    /// the relay is told of every change as it happens. Throws std::runtime_error once the window is gone.
    std::string domainText() const;

private:
    explicit WindowRelay(TFrm_Main* window);
    void drain();

    QPointer<TFrm_Main> m_window;
    void setDomainText(std::optional<std::string> text);

    // Guards only the hand-over between threads; no call runs while it is held.
    mutable std::mutex m_mutex;
    std::deque<Call> m_calls;
    bool m_drainQueued = false;
    std::optional<std::string> m_domainText;  ///< none once the window is gone
};

}  // namespace mervosk::ui
