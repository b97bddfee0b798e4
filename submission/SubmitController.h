// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "submission/RunSetup.h"

namespace mervosk::submission {

/// The Submit button's logic and the abandoning of a run, free of window code. Lives on the GUI thread.
class SubmitController {
public:
    /// Starts `body` on a new detached thread; throws when no thread can be started.
    using ThreadStarter = std::function<void(std::function<void()> body)>;
    /// Gives the window a run reports to, knowing that run's handle (a window that queues calls checks
    /// the handle again when it carries one out).
    using RunWindowFactory = std::function<std::shared_ptr<RunWindow>(const std::shared_ptr<RunHandle>& handle)>;

    SubmitController(std::shared_ptr<TemplateStore> store, std::shared_ptr<RunWindow> window,
                     ThreadStarter startThread = detachedThread);

    /// Refuses an empty domain with a message; otherwise disables Submit and starts a run on its own
    /// thread. Returns at once. When no thread can be started, "error" is shown and Submit stays disabled.
    void Button1Click();
    /// The same for a run that walks the templates `order` picks (a retry of a run's failures).
    void submitInOrder(TemplateOrder order);
    /// Completes each run's setup before it starts (its observers, its order), on the GUI thread; the order
    /// of submitInOrder is set by then.
    using RunPreparer = std::function<void(RunSetup& setup)>;
    void setRunPreparer(RunPreparer preparer) { m_runPreparer = std::move(preparer); }
    /// Abandons the latest run, if any, without waiting for it.
    void FormClose();
    /// Stops a run that is going as FormClose would abandon it, without waiting for it, and enables Submit
    /// at once. The next run gets a store of its own, so that it shares nothing with the stopped one.
    void stopRun();

    /// The latest run's handle; empty until the first run starts.
    const std::shared_ptr<RunHandle>& SubmitThread() const { return m_submitThread; }

    /// Settings of the runs started from now on; a run that is going keeps those it started with.
    void setRunSettings(const RunSettings& settings) { m_settings = settings; }
    const RunSettings& runSettings() const { return m_settings; }
    /// The store the next run walks.
    const std::shared_ptr<TemplateStore>& store() const { return m_store; }
    /// Without a factory, runs report to the window given at construction.
    void setRunWindowFactory(RunWindowFactory factory) { m_runWindowFactory = std::move(factory); }

    static void detachedThread(std::function<void()> body);

private:
    std::shared_ptr<TemplateStore> m_store;
    std::shared_ptr<RunWindow> m_window;
    ThreadStarter m_startThread;
    RunWindowFactory m_runWindowFactory;
    RunPreparer m_runPreparer;
    std::shared_ptr<RunHandle> m_submitThread;
    RunSettings m_settings;
};

}  // namespace mervosk::submission
