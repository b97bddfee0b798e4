// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace mervosk::testsupport {

/// Whether the tests' start-up makes the window's controls known to accessibility, as the program's does,
/// or leaves it to the controls themselves, as a benchmark or another host that builds the windows does.
enum class AccessibleStart { AsTheProgram, LeftToTheControls };

/// Runs QtTest objects under a QApplication that can host the announcement pane: offscreen unless a
/// platform is chosen, WebEngine's sandbox off as root, Qt's own texts in Chinese, the windows' state in a
/// folder of its own (XDG_STATE_HOME), the window's controls made known to
/// accessibility as the program's start-up does (unless told otherwise). Returns the number of failed tests.
int runGuiTests(int argc, char** argv, const std::vector<std::function<QObject*()>>& makeTests,
                AccessibleStart accessibleStart = AccessibleStart::AsTheProgram);

}  // namespace mervosk::testsupport
