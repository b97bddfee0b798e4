// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace mervosk::testsupport {

/// Runs QtTest objects under a QApplication that can host the announcement pane: offscreen unless a
/// platform is chosen, WebEngine's sandbox off as root, the window's controls made known to
/// accessibility as the program's start-up does. Returns the number of failed tests.
int runGuiTests(int argc, char** argv, const std::vector<std::function<QObject*()>>& makeTests);

}  // namespace mervosk::testsupport
