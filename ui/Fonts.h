// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QFont>

namespace mervosk::ui {

/// "宋体" at 12 pixels, falling back to the CJK fonts a Linux desktop has.
QFont simSun12();
/// "MS Sans Serif" at 11 pixels, the windows' own font, with Latin and CJK fallbacks.
QFont msSansSerif11();

}  // namespace mervosk::ui
