// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "submission/ListedTemplate.h"
#include "submission/RunHandle.h"
#include "submission/RunObserver.h"
#include "submission/RunSettings.h"
#include "submission/RunWindow.h"
#include "submission/TemplateStore.h"

namespace mervosk::http {
class NameResolver;
class TlsTrust;
}  // namespace mervosk::http

namespace mervosk::submission {

/// Everything one run works with; shared, because the run's thread may outlive whoever started it.
struct RunSetup {
    // A constructor, not an aggregate: a bare number after the handle must not become `https`.
    RunSetup(std::shared_ptr<TemplateStore> runStore, std::shared_ptr<RunWindow> runWindow,
             std::shared_ptr<RunHandle> runHandle, RunSettings runSettings = {})
        : store(std::move(runStore)),
          window(std::move(runWindow)),
          handle(std::move(runHandle)),
          settings(std::move(runSettings)) {}

    /// Null for a run whose order brings every template itself (a recheck): no store is read then.
    std::shared_ptr<TemplateStore> store;
    std::shared_ptr<RunWindow> window;
    std::shared_ptr<RunHandle> handle;
    RunSettings settings;
    /// The certificates an https run trusts, loaded by whoever starts it; when empty, the run loads them once
    /// from `settings` itself. Every worker shares them.
    std::shared_ptr<const http::TlsTrust> trust;
    /// Told the run's start, every row it reports and its end.
    std::vector<std::shared_ptr<RunObserver>> observers;
    /// The order of the walk (a shuffle, a retry); empty: the store's, newest template first.
    TemplateOrder order;
    /// Finds the addresses of every host the run meets, each once; null: the system's resolver. A test maps names
    /// to servers of its own with it.
    std::shared_ptr<http::NameResolver> resolver;
};

}  // namespace mervosk::submission
