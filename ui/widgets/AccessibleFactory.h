// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

namespace mervosk::ui {

/// Makes the window's own widgets (the status bar, the links) known to Qt's accessibility, so that
/// screen readers read them as what they are. Each of those widgets calls it when made, and the program once at
/// start-up; calling it again does nothing.
void installAccessibleFactory();

}  // namespace mervosk::ui
