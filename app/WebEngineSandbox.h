// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

namespace mervosk::app {

/// Qt WebEngine refuses to start its sandbox as root; then the sandbox is turned off, and the user is told
/// once on stderr. Must run before the application object is made.
void disableWebEngineSandboxForRoot();

}  // namespace mervosk::app
