// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <functional>

#include "ui/U_Main.h"

namespace mervosk::app {

/// Called once the main window is shown, before the event loop runs (test harnesses drive it from here).
using Started = std::function<void(ui::TFrm_Main& window)>;

/// The program: title, main window (which opens the store), the hidden download window, the main window
/// shown, then the event loop until the program is told to end. The process then ends at once, without
/// waiting for any worker; this function does not return.
[[noreturn]] void runProgram(int argc, char** argv, const ui::MainWindowSettings& settings,
                             const Started& started = {});

}  // namespace mervosk::app
