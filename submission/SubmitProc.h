// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "submission/RunHandle.h"
#include "submission/RunSettings.h"
#include "submission/RunWindow.h"
#include "submission/TemplateStore.h"

namespace mervosk::submission {

/// Everything one run works with; shared, because the run's thread may outlive whoever started it.
struct RunSetup {
    // A constructor, not an aggregate: a bare number after the handle must not become `https`.
    RunSetup(std::shared_ptr<TemplateStore> store, std::shared_ptr<RunWindow> window, std::shared_ptr<RunHandle> handle,
             RunSettings settings = {})
        : store(std::move(store)),
          window(std::move(window)),
          handle(std::move(handle)),
          settings(std::move(settings)) {}

    std::shared_ptr<TemplateStore> store;
    std::shared_ptr<RunWindow> window;
    std::shared_ptr<RunHandle> handle;
    RunSettings settings;
};

/// One submission run: every template of the store is formed with the current domain, requested once
/// with GET and reported as one result row and one progress text; then Submit is enabled again and
/// the completion notice shown. When the template list cannot be opened, counted, walked or closed,
/// the run stops, enables Submit and shows the store's message instead of the notice.
/// Once the handle is abandoned, the run stops at its next step and calls the window no more.
/// Never throws.
void SubmitProc(const RunSetup& setup);

}  // namespace mervosk::submission
