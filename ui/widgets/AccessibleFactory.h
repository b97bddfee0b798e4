// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

class QWidget;

namespace mervosk::ui {

/// Makes the window's own widgets (the status bar, the links) known to Qt's accessibility, so that
/// screen readers read them as what they are. Each of those widgets calls it when made, and the program once at
/// start-up; calling it again does nothing.
void installAccessibleFactory();

/// Makes a top-level `window` that is neither a dialog nor a main window read as a frame (without this, as a
/// filler); it installs the factory. Called before the window is first asked about.
void readAsFrame(QWidget& window);

}  // namespace mervosk::ui
